#!/usr/bin/env bash
# Unpacks the Debian package into a fresh folder, as dpkg would install it on a lecturer's
# machine, and starts the program there through its bin/ link, from a folder of its own: the
# program must find its data, list the lecture's slides and the maps from the package (not from
# the source tree or the current folder), answer the window manager, and end with status 0 when
# its window is closed.
#   Usage: tools/check-package.sh PACKAGE.deb TOOLS_DIR
#   TOOLS_DIR holds korvex-ping and korvex-close (build/<dir>/tools). Needs DISPLAY (an Xvfb)
#   and xdotool. Run by ctest as PackageStartsFromItsFolder after PackageBuilds made the package.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: tools/check-package.sh PACKAGE.deb TOOLS_DIR" >&2; exit 2; }
deb=$1
tools=$2
fail() { echo "check-package: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no package $deb"

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The control fields: dependencies found by dpkg-shlibdeps, the section.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks the Qt libraries: '$depends'"
[ "$(dpkg-deb -f "$deb" Section)" = science ] || fail "section is not science"

root="$work/root"
dpkg -x "$deb" "$root"
dir="$root/usr/libexec/korvex"
for f in usr/bin/korvex usr/libexec/korvex/korvex usr/libexec/korvex/lecture.txt \
         usr/share/applications/io.github.korvex.Korvex.desktop \
         usr/share/metainfo/io.github.korvex.Korvex.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/korvex.svg usr/share/doc/korvex/copyright; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
[ -L "$root/usr/bin/korvex" ] || fail "/usr/bin/korvex is not a link"
# The lecture and every map of the source tree.
src=$(cd "$(dirname "$0")/.." && pwd)
cmp -s "$dir/lecture.txt" "$src/lecture.txt" || fail "the package's lecture.txt is not $src/lecture.txt"
maps=$(find "$src/Fig" -name '*.gif' | wc -l)
[ "$(find "$dir/Fig" -name '*.gif' | wc -l)" -eq "$maps" ] || fail "the package lacks maps of $src/Fig"
[ -n "$(ls -A "$dir/Base")" ] || fail "the package has no Base/"

# Started as a user starts it: by the link on the path, from a folder without its files.
mkdir "$work/elsewhere"
log="$work/stderr.log"
(cd "$work/elsewhere" && QT_LOGGING_RULES="korvex.files.info=true" exec "$root/usr/bin/korvex") \
  2>"$log" &
pid=$!
# The main window of this process: --all wants both conditions (xdotool's default is either),
# and the windows of tests running beside this one on the display are titled Korvex too.
main=""
for _ in $(seq 600); do
  main=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Korvex$' 2>/dev/null | head -n1 || true)
  [ -n "$main" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "the program ended while starting"; }
  sleep 0.1
done
[ -n "$main" ] || { cat "$log" >&2; fail "no main window after 60 s"; }
"$tools/korvex-ping" "$main" 60 || { cat "$log" >&2; fail "the main window does not answer"; }

# What the window lists, from the package's own files.
grep -qE "^korvex.files: lecture $dir/lecture\.txt: [1-9][0-9]* slides$" "$log" ||
  { cat "$log" >&2; fail "the window lists no slides of $dir/lecture.txt"; }
grep -qx "korvex.files: maps $dir/Fig: $maps maps, $maps readable" "$log" ||
  { cat "$log" >&2; fail "the window does not list the $maps maps of $dir/Fig, each readable"; }

# Closed as a user closes it; the program must end by itself, with status 0.
"$tools/korvex-close" "$main" || fail "could not ask the window to close"
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  cat "$log" >&2
  echo "check-package: windows of the program still there:" >&2
  for w in $(xdotool search --pid "$pid" 2>/dev/null || true); do
    echo "  $w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xwininfo -id "$w" 2>/dev/null | grep -o 'Map State: .*')" >&2
  done
  fail "the program did not end within 30 s of closing"
fi
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$log" >&2; fail "the program ended with status $status"; }
grep -E "^korvex.files: " "$log"
echo "check-package: $(basename "$deb") installs, starts from $work/elsewhere and closes cleanly"
