#!/usr/bin/env bash
# Builds Korvex (Release, without tests) and makes the Debian package lecturers install:
# build/package/korvex_<version>_<arch>.deb. Missing Debian packages are installed first.
#   Install it with: sudo apt install ./build/package/korvex_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-packages.sh"
build="$root/build/package"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVEX_SANITIZE=OFF \
      -DKORVEX_BUILD_TESTS=OFF -DKORVEX_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j2 --target korvex
cpack -G DEB -B "$build" --config "$build/CPackConfig.cmake"
