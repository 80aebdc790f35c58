# The project's build functions. A component is one folder of lib/ (or
# charts/, or a program's folder) built as one static library. Its headers are
# included by the component's name, "numbers/real.h", through an include root
# of its own, build/include/NAME/, which holds only a link NAME pointing at the
# folder. The root is the component's only PUBLIC include directory, so a
# target reaches a component's headers only by linking it (or a component that
# links it PUBLIC): an include against the order in target_link_libraries does
# not compile.

# practicum_add_library(NAME SOURCE...): the component of the current folder.
function(practicum_add_library name)
  add_library(${name} STATIC ${ARGN})
  practicum_component(${name} ${name})
endfunction()

# practicum_component(TARGET NAME): makes the current folder the component
# NAME, whose headers TARGET offers.
function(practicum_component target name)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  set_property(GLOBAL APPEND PROPERTY PRACTICUM_COMPONENTS ${name})
  set_property(GLOBAL PROPERTY PRACTICUM_COMPONENT_${name}_TARGET ${target})
  set_property(GLOBAL PROPERTY PRACTICUM_COMPONENT_${name}_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY PRACTICUM_TARGET_${target}_COMPONENT ${name})
endfunction()

# practicum_write_components(FILE): writes, for tests/layout, each component's
# folder and the components its sources may include: itself, those it links
# and, in turn, those they link PUBLIC; for a program's main.cpp, those of its
# executable.
function(practicum_write_components file)
  get_property(components GLOBAL PROPERTY PRACTICUM_COMPONENTS)
  set(text "# Made by practicum_write_components (cmake/practicum.cmake).\n")
  string(APPEND text "set(components ${components})\n")
  foreach(name IN LISTS components)
    get_property(target GLOBAL PROPERTY PRACTICUM_COMPONENT_${name}_TARGET)
    get_property(dir GLOBAL PROPERTY PRACTICUM_COMPONENT_${name}_DIR)
    practicum_used_components(${target} uses)
    string(APPEND text "set(${name}_dir ${dir})\nset(${name}_uses ${uses})\n")
    get_property(main GLOBAL PROPERTY PRACTICUM_COMPONENT_${name}_MAIN)
    if(main)
      practicum_used_components(${name} uses)
      string(APPEND text "set(${name}_main ${main})\nset(${name}_main_uses ${uses})\n")
    endif()
  endforeach()
  string(APPEND text "set(roots ${CMAKE_SOURCE_DIR}/lib ${CMAKE_SOURCE_DIR}/charts ${CMAKE_SOURCE_DIR}/programs)\n")
  file(WRITE ${file} "${text}")
endfunction()

# The components whose headers the sources of target may include, into
# variable: the target's own and those of the targets it links, and in turn
# of those they link PUBLIC.
function(practicum_used_components target variable)
  set(uses)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending library)
    if(NOT TARGET ${library} OR library IN_LIST seen)
      continue()  # m, dl, a private link's generator expression, or done
    endif()
    list(APPEND seen ${library})
    get_property(component GLOBAL PROPERTY PRACTICUM_TARGET_${library}_COMPONENT)
    if(component)
      list(APPEND uses ${component})
    endif()
    if(library STREQUAL target)
      get_target_property(linked ${library} LINK_LIBRARIES)
    else()
      get_target_property(linked ${library} INTERFACE_LINK_LIBRARIES)
    endif()
    if(linked)
      list(APPEND pending ${linked})
    endif()
  endwhile()
  set(${variable} ${uses} PARENT_SCOPE)
endfunction()

# practicum_add_program(NAME SOURCE... MAIN_LINKS LIBRARY...): the program of
# the current folder. NAME_core is the component NAME: the sources given, the
# computation and the program's own chart (the tests link it; the folder's
# CMakeLists links it with what its sources use). The executable NAME is
# main.cpp over NAME_core, program and the MAIN_LINKS, the components
# main.cpp includes besides. In the WebAssembly build that executable is the
# program for Node (node/NAME.js, the disk its file system), and NAME_page
# the same program for the web page (site/NAME.js, a module the page's
# script starts).
function(practicum_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MAIN_LINKS")
  add_library(${name}_core STATIC ${arg_UNPARSED_ARGUMENTS})
  practicum_component(${name}_core ${name})

  practicum_program_links(${name} main_links ${arg_MAIN_LINKS})
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${main_links})
  set_property(GLOBAL PROPERTY PRACTICUM_COMPONENT_${name}_MAIN ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  if(EMSCRIPTEN)
    practicum_web_program(${name} ${main_links})
  endif()
endfunction()

# The link line of a program's main.cpp, into variable: its core and
# program, then every library below in one order, the layers' from the top
# down (only linked, no headers), the same for every program, so that the
# five WebAssembly builds import the page's functions in the same order and
# share one script; last the components main.cpp includes (their headers).
function(practicum_program_links name variable)
  set(links ${name}_core program)
  get_property(components GLOBAL PROPERTY PRACTICUM_COMPONENTS)
  list(FIND components charts last)
  list(SUBLIST components 0 ${last} layers)
  list(APPEND layers charts)
  list(REVERSE layers)
  list(REMOVE_ITEM layers program)
  foreach(library IN LISTS layers)
    list(APPEND links $<LINK_ONLY:${library}>)
  endforeach()
  set(${variable} ${links} ${ARGN} PARENT_SCOPE)
endfunction()

# The code under which no key is ever waited for: it never calls back into
# the dialogue (the number model, the encoders, the drawing, the text
# helpers, the ways out of base, the containers and strings of the C++
# library, formatting, allocation). Asyncify, which would otherwise take
# every function that makes an indirect call for one that may wait (a
# quarter of the code), leaves these as they are. Patterns of the code's
# function names, "*" standing for any text; the calls through
# std::function stay instrumented.
set(PRACTICUM_ASYNCIFY_REMOVE
    "codecs::*" "raster::*" "numbers::*" "text::*" "base::*"
    "std::__2::basic_string*" "std::__2::vector*" "void std::__2::vector*" "std::__2::__vector_base*"
    "std::__2::to_string*" "std::__2::__throw*" "std::logic_error*" "std::__2::_MetaBase*" "__cxxabiv1::*"
    "printf_core" "fmt_fp" "snprintf" "pad" "out" "pop_arg" "operator new*")
# One name a line, as emscripten reads a list from a file.
if(EMSCRIPTEN)
  string(REPLACE ";" "\n" asyncify_remove_lines "${PRACTICUM_ASYNCIFY_REMOVE}")
  set(PRACTICUM_ASYNCIFY_REMOVE_FILE ${CMAKE_BINARY_DIR}/asyncify_remove.txt)
  file(CONFIGURE OUTPUT ${PRACTICUM_ASYNCIFY_REMOVE_FILE} CONTENT "${asyncify_remove_lines}\n" @ONLY)
endif()

# Both web builds of a program: the keys are waited for without blocking the
# page (Asyncify, with room for the deepest dialogue's stack, instrumenting
# only the code a wait may be under); the run-time error's location is the
# caller's offset in the code; the exit code reaches the page and Node.
function(practicum_web_program name)
  set(main_links ${ARGN})  # practicum_program_links
  set(web ${CMAKE_SOURCE_DIR}/web)
  set(program_flags
      -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_REMOVE=@${PRACTICUM_ASYNCIFY_REMOVE_FILE}
      -sUSE_OFFSET_CONVERTER -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 --post-js ${web}/program_run.js)

  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
  target_link_options(${name} PRIVATE ${program_flags} -sENVIRONMENT=node -sNODERAWFS=1
                      --pre-js ${web}/node_pre.js)

  add_executable(${name}_page main.cpp)
  target_link_libraries(${name}_page PRIVATE ${main_links})
  set_target_properties(${name}_page PROPERTIES OUTPUT_NAME ${name}
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
  target_link_options(${name}_page PRIVATE ${program_flags} -sENVIRONMENT=web -sMODULARIZE=1
                      -sEXPORT_NAME=PracticumProgram)
  set_property(TARGET ${name} ${name}_page APPEND PROPERTY LINK_DEPENDS
               ${web}/program_run.js ${web}/node_pre.js ${PRACTICUM_ASYNCIFY_REMOVE_FILE})
endfunction()
