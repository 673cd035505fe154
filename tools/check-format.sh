#!/usr/bin/env bash
# Proves that every C++ source is laid out as the repository's .clang-format says, so that a
# change shows only what it changes. Lists the files that differ and how to mend them.
# Usage: tools/check-format.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(find app bench chart crystal fuzz geometry scenes tests tools ui \
                       -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
differ=()
for f in "${files[@]}"; do
  clang-format --style=file "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ "${#differ[@]}" -gt 0 ]; then
  printf '%s\n' "${differ[@]}"
  echo "check-format: ${#differ[@]} of ${#files[@]} files differ from .clang-format;" \
       "mend them with: clang-format -i FILE..." >&2
  exit 1
fi
echo "check-format: all ${#files[@]} sources follow .clang-format"
