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
endfunction()
