#!/usr/bin/env bash
# Checks what the desktop sees of Korvex before a package is made: the desktop entry passes
# desktop-file-validate without a word (hints included), the AppStream metadata passes
# appstreamcli validate (offline), and the version of project() in CMakeLists.txt is the first
# release of the metadata and the first heading of CHANGELOG.md.
#   Usage: tools/check-metadata.sh VERSION   (ctest runs it as DesktopMetadata)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: tools/check-metadata.sh VERSION" >&2; exit 2; }
version=$1
desktop="$root/app/io.github.korvex.Korvex.desktop"
metainfo="$root/app/io.github.korvex.Korvex.metainfo.xml"
status=0

said=$(desktop-file-validate "$desktop" 2>&1) || status=1
if [ -n "$said" ]; then echo "$said" >&2; status=1; fi
appstreamcli validate --no-net --explain "$metainfo" >&2 || status=1

release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
if [ "$release" != "$version" ]; then
  echo "check-metadata: the first release of $(basename "$metainfo") is '$release', CMake says $version" >&2
  status=1
fi
heading=$(grep -m1 '^## ' "$root/CHANGELOG.md" | sed 's/^## *//; s/ .*//')
if [ "$heading" != "$version" ]; then
  echo "check-metadata: the first heading of CHANGELOG.md is '$heading', CMake says $version" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "check-metadata: desktop entry and metadata valid; version $version everywhere"
exit "$status"
