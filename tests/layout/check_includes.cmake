# Checks that every source of lib/, charts/ and programs/ includes only
# headers of the components its own component may use, named by their
# component ("numbers/real.h"), and that every source belongs to a component:
#   cmake -DCOMPONENTS=FILE [-DROOT=FOLDER] -P check_includes.cmake
# FILE is what practicum_write_components wrote (or a fixture, whose folders
# may be given under ${ROOT}). Lists every fault and fails if there is one.
cmake_minimum_required(VERSION 3.25)
include(${COMPONENTS})

set(faults 0)
set(owned)
foreach(component IN LISTS components)
  if(NOT IS_DIRECTORY "${${component}_dir}")
    message(FATAL_ERROR "no folder for the component ${component}")
  endif()
  file(GLOB_RECURSE sources ${${component}_dir}/*.h ${${component}_dir}/*.cpp)
  list(APPEND owned ${sources})
  foreach(source IN LISTS sources)
    set(uses ${${component}_uses})
    if(source STREQUAL "${${component}_main}")
      set(uses ${${component}_main_uses})  # a program's main.cpp: its executable's
    endif()
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
      string(REGEX REPLACE "/.*$" "" first "${header}")
      if(header MATCHES "(^|/)\\.\\.?/" OR NOT header MATCHES "/")
        set(fault "is not named by its component")
      elseif(NOT first IN_LIST uses)
        set(fault "is of ${first}, which ${component} does not link")
      else()
        continue()
      endif()
      message(NOTICE "${source}: \"${header}\" ${fault}")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endforeach()
endforeach()

foreach(root IN LISTS roots)
  file(GLOB_RECURSE sources ${root}/*.h ${root}/*.cpp)
  foreach(source IN LISTS sources)
    if(NOT source IN_LIST owned)
      message(NOTICE "${source}: belongs to no component")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH owned count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} includes or sources against the layout")
endif()
message(STATUS "${count} sources include only what their components link")
