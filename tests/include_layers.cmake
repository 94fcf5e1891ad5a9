# The layers include one way. A file of each folder may include files of the folders listed for
# it and no other, so that the door never reaches up into the game, the tool never into the door,
# and the platform stands on nothing of ours. Run as a test: cmake -DSOURCE_DIR=... -P this file.
#
#   folder     may include
#   platform   platform
#   records    platform records
#   league     platform records league
#   door       platform records door
#   game       platform records door league game
#   tool       platform records league tool
#   setup      platform records setup

cmake_minimum_required(VERSION 3.25)

set(allowed_platform platform)
set(allowed_records platform records)
set(allowed_league platform records league)
set(allowed_door platform records door)
set(allowed_game platform records door league game)
set(allowed_tool platform records league tool)
set(allowed_setup platform records setup)

set(files_checked 0)
set(violations "")
foreach(layer platform records league door game tool setup)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.cpp" "${SOURCE_DIR}/${layer}/*.h")
    foreach(source IN LISTS sources)
        math(EXPR files_checked "${files_checked} + 1")
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
            string(FIND "${included}" "/" slash)
            if(slash EQUAL -1)
                set(folder "(no folder)")
            else()
                string(SUBSTRING "${included}" 0 ${slash} folder)
            endif()
            if(NOT folder IN_LIST allowed_${layer})
                file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
                string(APPEND violations "  ${shown} includes \"${included}\"\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(files_checked EQUAL 0)
    message(FATAL_ERROR "no source files found below ${SOURCE_DIR}")
endif()
if(violations)
    message(FATAL_ERROR "includes against the layers (see the table atop this script):\n${violations}")
endif()
message(STATUS "${files_checked} files include only what their layer may")
