# Compiles SOURCE with the include directories INCLUDES (a target's, as the
# build gives them) and checks the outcome EXPECT: "reachable" (it compiles)
# or "unreachable" (it fails, for the header it includes not being found):
#   cmake -DCXX=... -DSOURCE=... -DINCLUDES=a;b -DHEADER=... -DEXPECT=... -P check_reach.cmake
cmake_minimum_required(VERSION 3.25)
set(flags)
foreach(folder IN LISTS INCLUDES)
  list(APPEND flags -I${folder})
endforeach()
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${SOURCE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "reachable" AND NOT result EQUAL 0)
  message(FATAL_ERROR "${HEADER} is not reachable:\n${output}")
elseif(EXPECT STREQUAL "unreachable")
  if(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} is reachable without linking its component")
  elseif(NOT output MATCHES "${HEADER}")
    message(FATAL_ERROR "the compilation failed for another reason:\n${output}")
  endif()
endif()
