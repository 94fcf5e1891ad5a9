# A markup the game's text could not mean does not compile: each bad markup below must fail to
# compile with the check that names its fault, and a good one must compile, so that a failure
# is the check's and not the harness's. Run as a test:
#   cmake -DCXX=... -DSOURCE_DIR=... -DWORK_DIR=... -P this file

cmake_minimum_required(VERSION 3.25)

# Each case: the markup and its values as C++ arguments, then the check that must stop it (none
# for the markup that must compile).
set(cases
    "\"{white}ok\\n\\nthen plain\\n{red}{}\", \"1\"|"
    "\"{purple}x\"|unknown_colour"
    "\"{red x\"|brace_not_closed"
    "\"{red}{}\"|values_not_as_many_as_placeholders"
    "\"{red}x\", \"1\"|values_not_as_many_as_placeholders"
    "\"plain{red}x\"|text_before_a_colour_needs_a_line_break"
    "\"{red}x\\nplain\"|text_before_a_colour_needs_a_line_break"
)

file(MAKE_DIRECTORY "${WORK_DIR}")
set(failures "")
set(number 0)
foreach(case IN LISTS cases)
    math(EXPR number "${number} + 1")
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 arguments)
    list(LENGTH parts count)
    set(expected "")
    if(count GREATER 1)
        list(GET parts 1 expected)
    endif()
    set(source "${WORK_DIR}/markup_case_${number}.cpp")
    file(WRITE "${source}"
         "#include \"door/markup.h\"\n"
         "void shown(sandmyre::Call& call) { sandmyre::print_markup(call, ${arguments}); }\n")
    execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only "-I${SOURCE_DIR}" "${source}"
                    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            string(APPEND failures "print_markup(call, ${arguments}) does not compile:\n${errors}\n")
        endif()
    elseif(result EQUAL 0)
        string(APPEND failures "print_markup(call, ${arguments}) compiles; ${expected} should stop it\n")
    elseif(NOT errors MATCHES "${expected}")
        string(APPEND failures
               "print_markup(call, ${arguments}) fails, but not by ${expected}:\n${errors}\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "markup check: ${number} markups compiled or refused as they should be")
