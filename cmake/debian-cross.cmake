# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build on Debian: the compiler named by QUARBEL_CROSS_TRIPLET, the
# libraries and headers of that architecture from the multiarch folders
# (apt-get install qt6-base-dev:arm64 ...), the build machine's own programs
# (moc, rcc), and the test programs run through QUARBEL_CROSS_EMULATOR
# (qemu-user-static). Included by the toolchain-<triplet>.cmake files.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QUARBEL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QUARBEL_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QUARBEL_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(PKG_CONFIG_EXECUTABLE ${QUARBEL_CROSS_TRIPLET}-pkg-config)
# ctest runs the tests through the emulator; the loader and the libraries
# are the multiarch ones under /, so it needs no prefix of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUARBEL_CROSS_EMULATOR})
