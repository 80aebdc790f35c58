# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu, run
# here under qemu-aarch64; the target's libraries come from Debian's arm64
# multiarch packages (/usr/lib/aarch64-linux-gnu).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# ctest runs every test executable through this, and the tests run the built
# programs through it too. The programs find their loader and libraries where
# the arm64 C library package puts them (/lib/ld-linux-aarch64.so.1,
# /lib/aarch64-linux-gnu). Not "-L /usr/aarch64-linux-gnu": that takes the
# cross toolchain's loader but still the multiarch C library, and a fork
# under the two hangs.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# Programs run at build time (python3) are the host's; libraries, headers and
# CMake package files are looked for in the cross toolchain's folder and in
# the host's arm64 multiarch folders (lib/aarch64-linux-gnu).
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The arm64 build goes without the chart window and sixel graphics: SDL2 and
# libsixel are not looked for (pkg-config serves nothing else), so the
# programs fall back to their builds without them and the tests that need
# them are not added.
set(CMAKE_DISABLE_FIND_PACKAGE_SDL2 TRUE)
set(CMAKE_DISABLE_FIND_PACKAGE_PkgConfig TRUE)
