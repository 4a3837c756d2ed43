# SPDX-License-Identifier: GPL-3.0-or-later
# armhf (long double: the same as double), from Debian's g++-arm-linux-gnueabihf.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QUARBEL_CROSS_TRIPLET arm-linux-gnueabihf)
set(QUARBEL_CROSS_EMULATOR qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
