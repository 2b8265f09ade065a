# 32-bit ARM Linux programs (ARMv7, hard float) from Debian's
# g++-arm-linux-gnueabihf (linked statically, as every Linux build's
# programs are). The tests run under qemu-arm (cmake/qemu.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# GCC notes that the passing of some arguments changed in GCC 7.1: that
# matters only when linking with code an older GCC built, which never
# happens here (the programs are linked statically from this toolchain).
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
