# Runs one scenario script through the headless runner:
#   cmake -DFIVELANES=exe -DSCRIPT=file -DDATA_DIR=dir [-DFRESH=0] -P RunScenario.cmake
# FRESH=0 keeps what an earlier run left in DATA_DIR (a later launch on a shared folder).
# The script's own comment lines say how (see fivelanes_add_scenarios in CMakeLists.txt).
cmake_minimum_required(VERSION 3.25)

foreach(var FIVELANES SCRIPT DATA_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunScenario.cmake: ${var} is not set")
  endif()
endforeach()

get_filename_component(script_dir ${SCRIPT} DIRECTORY)
set(args --headless --data-dir ${DATA_DIR})
if(IS_DIRECTORY ${script_dir}/fixtures)
  list(APPEND args --assets ${script_dir}/fixtures)
endif()

set(expect_fail FALSE)
set(expect_errors "")
file(STRINGS ${SCRIPT} lines)
foreach(line IN LISTS lines)
  if(line MATCHES "^#[ \t]*args:(.*)$")
    separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND args ${extra})
  elseif(line MATCHES "^#[ \t]*expect-fail[ \t]*$")
    set(expect_fail TRUE)
  elseif(line MATCHES "^#[ \t]*expect-error:[ \t]*(.*[^ \t])[ \t]*$")
    set(expect_fail TRUE)
    list(APPEND expect_errors "${CMAKE_MATCH_1}")
  endif()
endforeach()

# A fresh store for every run, unless the script shares its folder with earlier ones.
if(NOT DEFINED FRESH OR FRESH)
  file(REMOVE_RECURSE ${DATA_DIR})
endif()
file(MAKE_DIRECTORY ${DATA_DIR})

execute_process(
  COMMAND ${FIVELANES} ${args} ${SCRIPT}
  WORKING_DIRECTORY ${DATA_DIR}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

string(JOIN " " shown ${FIVELANES} ${args} ${SCRIPT})
message("${shown}\n-- exit: ${rc}")
if(out)
  message("-- stdout:\n${out}")
endif()
if(err)
  message("-- stderr:\n${err}")
endif()

if(NOT rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "the runner did not exit normally: ${rc}")
endif()
# A sanitizer report is never the failure a script expects.
if(err MATCHES "Sanitizer|runtime error:")
  message(FATAL_ERROR "sanitizer report")
endif()

if(expect_fail)
  if(rc EQUAL 0)
    message(FATAL_ERROR "expected the runner to fail, but it exited 0")
  endif()
  foreach(text IN LISTS expect_errors)
    string(FIND "${err}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "expected the error output to contain: ${text}")
    endif()
  endforeach()
elseif(NOT rc EQUAL 0)
  message(FATAL_ERROR "the runner failed")
endif()
