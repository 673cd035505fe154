#!/usr/bin/env bash
# Builds Korvex twice with its tests and benchmarks and runs every test on both builds:
#   Debug with AddressSanitizer and UndefinedBehaviorSanitizer, then
#   Release, the build users run, with each test process's address space capped.
# Missing Debian packages are installed first, and the package list is checked against what
# the build found. OpenGL tests run under an Xvfb of their own. Between the two runs, the
# sanitized program gets 500 random events (tools/monkey.sh). The Release run also makes the
# Debian package and starts the program from it, unpacked into a fresh folder (ctest
# PackageBuilds and PackageStartsFromItsFolder, tools/check-package.sh). Before any build,
# tools/check-layers.sh proves that no file includes a header of a higher layer, and
# tools/check-format.sh that every source follows .clang-format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-packages.sh"
"$root/tools/check-layers.sh"
"$root/tools/check-format.sh"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
debug="$root/build/test"
release="$root/build/test-release"
cmake -S "$root" -B "$debug" -DCMAKE_BUILD_TYPE=Debug -DKORVEX_SANITIZE=ON "${launcher[@]}" >/dev/null
"$root/tools/check-packages.sh" "$debug"
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DKORVEX_SANITIZE=OFF "${launcher[@]}" >/dev/null

# One Xvfb of our own for both runs. -displayfd lets the server take a free display number
# itself, so test runs started side by side on one machine never race for the same display.
displayfile=$(mktemp)
mkdir -p "$root/build"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$displayfile" 2>"$root/build/xvfb.log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$displayfile")" QT_QPA_PLATFORM=xcb
# On a loaded machine a test has now and then failed to connect to the display at its start
# ("could not connect to display"); a failed test runs once more, and both runs are printed.
run_tests() {  # build directory, then the shell prefix each ctest runs under
  bash -c "$2 exec ctest --test-dir '$1' --output-on-failure -j2 --timeout 300 --repeat until-pass:2"
}

echo "== Debug build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --build "$debug" -j2
(source "$root/tools/sanitizers.sh" && run_tests "$debug" "")
# Random clicks, drags, wheel turns and keys on the sanitized program (its own Xvfb).
echo "== 500 random events on the sanitized build, seed 1"
# A run takes a few minutes. The monkey's own shell has been seen to stop for good (in a wait
# for a child that had already gone, the program still answering): such a stall fails the
# test command after 15 minutes instead of holding it.
monkey_rc=0
KORVEX_MONKEY_BUILD="$debug" timeout --kill-after=60 900 "$root/tools/monkey.sh" 500 1 || monkey_rc=$?
[ "$monkey_rc" -ne 124 ] || echo "monkey: no result within 900 s" >&2
[ "$monkey_rc" -eq 0 ] || exit "$monkey_rc"

# The sanitizers reserve terabytes of address space, so the cap applies to Release only. A test
# whose memory runs away there stops with std::bad_alloc (or Qt's out-of-memory message) within
# seconds instead of taking the machine down.
limit_kib=$((4 * 1024 * 1024))
echo "== Release build; each test process is limited to $((limit_kib / 1024 / 1024)) GiB of address space"
cmake --build "$release" -j2
run_tests "$release" "ulimit -v $limit_kib;"
