#!/usr/bin/env bash
# Builds the Debian package build-deb/quarbel_<version>_<arch>.deb: installs
# what is missing, compiles the programs in build-deb/ with Debian's
# hardening flags and packs what `cmake --install` would put under /usr.
# Prints the path of the package.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --packages-only

# Only the installed programs are built here, not the tests. Configured for
# /usr, where the package installs: the program's own modules then go to the
# multiarch library folder, /usr/lib/<triplet>/quarbel, where the program
# looks for them.
if [ ! -f build-deb/build.ninja ]; then
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
          -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DBUILD_TESTING=OFF >/dev/null
elif ! grep -qx 'CMAKE_INSTALL_PREFIX:PATH=/usr' build-deb/CMakeCache.txt; then
  cmake -S . -B build-deb -DCMAKE_INSTALL_PREFIX=/usr >/dev/null  # a folder made before that
fi
cmake --build build-deb --parallel "$(nproc)" --target quarbel_installed
rm -f build-deb/quarbel_*.deb
out=$(cd build-deb && cpack -G DEB 2>&1) || { echo "$out" >&2; exit 1; }
ls build-deb/quarbel_*.deb
