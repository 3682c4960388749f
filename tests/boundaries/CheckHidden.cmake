# Headers a target must not be able to name: each is included by name, alone,
# with the target's own include path, and must not be found. A header that is
# found counts as reachable even where what it includes in turn is not.
#   cmake -DNAME=… -DCOMPILER=… -DINCLUDES=a|b|… -DHEADERS=x|y|… -DWORK_DIR=… -P CheckHidden.cmake
string(REPLACE "|" ";" INCLUDES "${INCLUDES}")
string(REPLACE "|" ";" HEADERS "${HEADERS}")
list(TRANSFORM INCLUDES PREPEND "-I")
file(MAKE_DIRECTORY ${WORK_DIR})
set(reachable)
foreach(header ${HEADERS})
  string(MAKE_C_IDENTIFIER ${header} stem)
  set(source ${WORK_DIR}/${NAME}-${stem}.cpp)
  file(WRITE ${source} "#include <${header}>\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${INCLUDES} ${source}
                  RESULT_VARIABLE failed ERROR_VARIABLE said OUTPUT_QUIET)
  # Not found is the compiler saying so of this header (gcc, then clang),
  # not of one that a found header includes in turn.
  string(REGEX REPLACE "[.+]" "\\\\\\0" pattern ${header})
  if(NOT failed OR NOT said MATCHES "${stem}\\.cpp:1:[0-9:]+ fatal error: (${pattern}: No such file|'${pattern}' file not found)")
    list(APPEND reachable ${header})
  endif()
endforeach()
if(reachable)
  message(FATAL_ERROR "${NAME} can include ${reachable}")
endif()
message(STATUS "${NAME}: none of ${HEADERS} is on its include path")
