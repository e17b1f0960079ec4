# Cross build for s390x Linux with Debian's g++-s390x-linux-gnu, run by qemu-s390x:
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=tools/cross/s390x-linux-gnu.cmake
set(VSK_CROSS_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
