# Cross build for s390x Linux with Debian's g++-s390x-linux-gnu: static programs
# that qemu-s390x (Debian: qemu-user) runs on this machine, for the tests too.
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=tools/cross/s390x-linux-gnu.cmake
#
# Libraries for the tests (GoogleTest, MPFR) come from Debian's packages of
# that architecture (dpkg --add-architecture s390x; apt-get install
# libgtest-dev:s390x libmpfr-dev:s390x), or build with -DVSK_TESTS=OFF.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
