# The platform variants, chosen here and nowhere else. A unit whose code
# differs by platform keeps one header and one source per variant beside it,
# UNIT_VARIANT.cpp, the variant named for what it is built on:
#   terminal       posix: the operating system's terminal
#                  web: the web page's terminal (the WebAssembly build)
#   page_driver    web: the web page's canvas; none elsewhere
#   window_driver  sdl: a window through SDL2 (its headers found); none
#   sixel_encoder  libsixel: sixel through libsixel (its header found); none
#   file_system    linux: what Linux tells of file systems and inode flags;
#                  none in the WebAssembly build (Node's file system)
# PRACTICUM_<UNIT>_VARIANT holds the variant a build compiles (the tests
# follow it too), and practicum_add_variant(TARGET UNIT), called in the
# unit's folder, adds its source to the target with what that variant needs.
# SDL2 and libsixel are only compiled against: the drivers load them at run
# time when a window or a sixel terminal wants them.

if(EMSCRIPTEN)
  set(PRACTICUM_TERMINAL_VARIANT web)
  set(PRACTICUM_PAGE_DRIVER_VARIANT web)
  set(PRACTICUM_FILE_SYSTEM_VARIANT none)
else()
  set(PRACTICUM_TERMINAL_VARIANT posix)
  set(PRACTICUM_PAGE_DRIVER_VARIANT none)
  set(PRACTICUM_FILE_SYSTEM_VARIANT linux)
endif()

# Said where it was looked for: the arm64 and web builds go without SDL2 and
# libsixel on purpose (their toolchain files disable the look-ups).
find_package(SDL2 CONFIG QUIET)
if(TARGET SDL2::SDL2)
  set(PRACTICUM_WINDOW_DRIVER_VARIANT sdl)
else()
  set(PRACTICUM_WINDOW_DRIVER_VARIANT none)
  if(NOT CMAKE_DISABLE_FIND_PACKAGE_SDL2)
    message(NOTICE "SDL2 not found (libsdl2-dev): the programs are built without the chart window")
  endif()
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(LIBSIXEL QUIET IMPORTED_TARGET GLOBAL libsixel)
endif()
if(TARGET PkgConfig::LIBSIXEL)
  set(PRACTICUM_SIXEL_ENCODER_VARIANT libsixel)
else()
  set(PRACTICUM_SIXEL_ENCODER_VARIANT none)
  if(NOT CMAKE_DISABLE_FIND_PACKAGE_PkgConfig)
    message(NOTICE "libsixel not found (libsixel-dev): the programs are built without sixel graphics")
  endif()
endif()

# practicum_add_variant(TARGET UNIT): UNIT_VARIANT.cpp of the current folder
# added to TARGET, with the headers and the dynamic loader its variant uses.
function(practicum_add_variant target unit)
  string(TOUPPER ${unit} upper)
  set(variant ${PRACTICUM_${upper}_VARIANT})
  if(NOT variant)
    message(FATAL_ERROR "no platform variant is chosen for ${unit}")
  endif()
  target_sources(${target} PRIVATE ${unit}_${variant}.cpp)
  if(variant STREQUAL "sdl")
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  elseif(variant STREQUAL "libsixel")
    target_include_directories(${target} PRIVATE
                               $<TARGET_PROPERTY:PkgConfig::LIBSIXEL,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  endif()
endfunction()
