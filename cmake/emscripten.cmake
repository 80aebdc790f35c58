# The WebAssembly build with Debian's emscripten (make web): its own CMake
# platform file, and the programs without the chart window and the terminal
# image drivers, whose libraries the browser has not. The page draws the
# chart itself (lib/display/page_driver_web.cpp).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# SDL2 and libsixel are not looked for (pkg-config serves nothing else): the
# host's would be found otherwise, and the codecs and display libraries fall
# back to their builds without them.
set(CMAKE_DISABLE_FIND_PACKAGE_SDL2 TRUE)
set(CMAKE_DISABLE_FIND_PACKAGE_PkgConfig TRUE)

# The programs' code optimised for size: it is fetched and compiled before
# the first prompt, and none of it is hot enough on the page for -O3's
# inlining to pay (the runs under Node are as fast or faster, and give the
# same bytes).
# Forced, so that a build folder configured before keeps to it too.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "The web build's flags" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "The web build's flags" FORCE)
