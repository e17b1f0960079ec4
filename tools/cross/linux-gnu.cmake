# The common part of the cross builds for Linux with Debian's cross compilers
# (g++-ARCH-linux-gnu): static programs that qemu-ARCH (Debian: qemu-user)
# runs on this machine, for the tests too. Included by ARCH-linux-gnu.cmake,
# which sets VSK_CROSS_ARCH.
#
# Libraries for the tests (GoogleTest, MPFR) come from Debian's packages of
# that architecture (dpkg --add-architecture ARCH; apt-get install
# libgtest-dev:ARCH libmpfr-dev:ARCH), or build with -DVSK_TESTS=OFF.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VSK_CROSS_ARCH})
set(CMAKE_CXX_COMPILER ${VSK_CROSS_ARCH}-linux-gnu-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${VSK_CROSS_ARCH})
set(CMAKE_LIBRARY_ARCHITECTURE ${VSK_CROSS_ARCH}-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/${VSK_CROSS_ARCH}-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
