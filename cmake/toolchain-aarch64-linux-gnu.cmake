# SPDX-License-Identifier: GPL-3.0-or-later
# arm64 (long double: IEEE binary128), from Debian's g++-aarch64-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QUARBEL_CROSS_TRIPLET aarch64-linux-gnu)
set(QUARBEL_CROSS_EMULATOR qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
