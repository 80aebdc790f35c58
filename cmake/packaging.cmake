# Installation and the Debian package (make install, make package, make
# package-arm64): the programs, their manual pages made and gzipped, and the
# package's copyright and changelog (packaging/); the package's programs are
# stripped and its dependencies are the shared libraries they link.
if(EMSCRIPTEN)
  return()
endif()
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# A file gzipped as Debian wants it (-9, no name or time stamp in the
# header), into the build folder's packaging/.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
function(practicum_gzip source output_variable)
  get_filename_component(name ${source} NAME)
  set(output ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source} VERBATIM)
  set(${output_variable} ${output} PARENT_SCOPE)
endfunction()

# The manual pages, made into the build folder's man/ from man/ and what each
# program's --help says (run under the emulator in a cross build).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PRACTICUM_MANUAL_DIR ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${PRACTICUM_MANUAL_DIR})
list(JOIN PRACTICUM_PROGRAMS "," program_names)
foreach(program IN LISTS PRACTICUM_PROGRAMS)
  add_custom_command(OUTPUT ${PRACTICUM_MANUAL_DIR}/${program}.1
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_manual_page.py
            ${PRACTICUM_MANUAL_DIR}/${program}.1 ${program} ${PRACTICUM_VERSION} ${program_names}
            ${CMAKE_SOURCE_DIR}/man ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}>
    DEPENDS ${program} ${CMAKE_SOURCE_DIR}/scripts/make_manual_page.py ${CMAKE_SOURCE_DIR}/scripts/program_help.py
            ${CMAKE_SOURCE_DIR}/man/page.1.in ${CMAKE_SOURCE_DIR}/man/${program}.1.in
    VERBATIM)
endforeach()

set(practicum_gzipped)
foreach(program IN LISTS PRACTICUM_PROGRAMS)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  practicum_gzip(${PRACTICUM_MANUAL_DIR}/${program}.1 manual_page)
  install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  list(APPEND practicum_gzipped ${manual_page})
endforeach()

# The changelog's latest entry names the version: a release without its
# entry stops here rather than ship a package whose changelog lags behind.
set(practicum_changelog ${CMAKE_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${practicum_changelog} changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^practicum \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}: "
                      "add its entry there")
endif()
set(practicum_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/practicum)
practicum_gzip(${practicum_changelog} changelog)
install(FILES ${changelog} ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${practicum_doc_dir})
list(APPEND practicum_gzipped ${changelog})
add_custom_target(practicum_gzipped ALL DEPENDS ${practicum_gzipped})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME practicum)
# The project has no mail domain of its own yet: developers@practicum.example
# names the project, in a domain reserved for such names, so no one else's
# mail server is ever given it. Change it here (and in packaging/) when the
# project has an address.
set(CPACK_PACKAGE_CONTACT "Practicum developers <developers@practicum.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive numerical-methods programs with charts")
set(CPACK_PACKAGE_DESCRIPTION
"Five small programs of a numerical-methods course: curvefit fits seven
empirical formulas to a table by least squares, bvpsolve solves a linear
second-order boundary-value problem by finite differences, ivpsolve sets the
Euler, modified Euler and Runge-Kutta methods side by side, and tableplot and
funcplot chart a table and cos x on a grid.

Each asks its questions in Russian, computes in a 40-bit floating format
with the same bits on every platform, and draws a labelled 640x480
16-colour chart in a window, inside a terminal that draws images, or into
PNG and SVG files.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# SDL2 and libsixel are loaded only when a window or a sixel terminal wants
# them, so no linked library names them: recommended where the build has the
# driver that loads them (cmake/platform_variants.cmake).
set(practicum_recommends)
if(PRACTICUM_WINDOW_DRIVER_VARIANT STREQUAL "sdl")
  list(APPEND practicum_recommends libsdl2-2.0-0)
endif()
if(PRACTICUM_SIXEL_ENCODER_VARIANT STREQUAL "libsixel")
  list(APPEND practicum_recommends libsixel1)
endif()
list(JOIN practicum_recommends ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
# A cross build's package is for the target's architecture (arm64 for
# aarch64-linux-gnu), not for the machine that builds it.
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
  execute_process(COMMAND dpkg-architecture -t${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    message(WARNING "dpkg-architecture (dpkg-dev) not found: no package for ${CMAKE_LIBRARY_ARCHITECTURE}")
  endif()
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
