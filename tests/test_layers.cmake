# Every test of the build has exactly one layer's label: the tests of each layer, counted one
# layer at a time, add up to all the tests, and so do the tests of any layer. A test with no
# label would run in no layer alone; one with two would run twice. Run as a test:
# cmake -DCTEST=... -DBUILD_DIR=... -DLAYERS="unit;session;..." -P this file.

cmake_minimum_required(VERSION 3.25)

# The number of tests `ctest -N` lists with these arguments.
function(count_tests into)
    execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} -N ${ARGN}
                    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT listing MATCHES "Total Tests: ([0-9]+)")
        message(FATAL_ERROR "ctest -N ${ARGN} failed in ${BUILD_DIR}:\n${listing}")
    endif()
    set(${into} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

count_tests(all)
if(all EQUAL 0)
    message(FATAL_ERROR "no tests found in ${BUILD_DIR}")
endif()
set(in_each_layer 0)
foreach(layer IN LISTS LAYERS)
    count_tests(count -L "^${layer}$")
    message(STATUS "${count} tests of the layer ${layer}")
    math(EXPR in_each_layer "${in_each_layer} + ${count}")
endforeach()
list(JOIN LAYERS "|" any_layer)
count_tests(in_any_layer -L "^(${any_layer})$")

if(NOT in_any_layer EQUAL all)
    math(EXPR unlabelled "${all} - ${in_any_layer}")
    message(FATAL_ERROR "${unlabelled} of ${all} tests belong to no layer; they are listed by\n"
                        "  ctest --test-dir ${BUILD_DIR} -N -LE '^(${any_layer})$'")
endif()
if(NOT in_each_layer EQUAL all)
    message(FATAL_ERROR "tests belong to more than one layer: the layers count ${in_each_layer} "
                        "of ${all} tests")
endif()
message(STATUS "each of ${all} tests belongs to one layer")
