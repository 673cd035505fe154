#!/usr/bin/env bash
# Proves that the layers point one way: crystal <- geometry <- scenes <- ui <- app, with chart
# (its model) beside them and chart/view (its Qt views) above chart. A file may include only
# headers of its own layer and of the layers below it, and only chart/view, ui and app may
# include Qt. Tests, benchmarks, fuzz targets and tools may include any layer.
# Usage: tools/check-layers.sh   (exit 1 and a line per wrong include when one is found)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The layers each one may include, its own first; "qt" stands for Qt's headers.
declare -A allowed=(
  [crystal]="crystal"
  [geometry]="geometry crystal"
  [chart]="chart"
  [chart/view]="chart/view chart qt"
  [scenes]="scenes geometry crystal chart"
  [ui]="ui scenes geometry crystal chart chart/view qt"
  [app]="app ui scenes geometry crystal chart chart/view qt"
)

status=0
for layer in "${!allowed[@]}"; do
  # The files of this layer only: chart/view is a layer of its own inside chart/.
  while IFS= read -r file; do
    while IFS=: read -r line text; do
      if [[ $text =~ ^#include\ *\"([a-z]+)/(view/)?[^\"]*\" ]]; then
        target=${BASH_REMATCH[1]}
        [ "$target" = chart ] && [ -n "${BASH_REMATCH[2]}" ] && target=chart/view
      elif [[ $text =~ ^#include\ *\<Q ]]; then
        target=qt
      else
        continue
      fi
      if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
        echo "$file:$line: $layer includes $target: ${text}"
        status=1
      fi
    done < <(grep -nE '^#include' "$file" || true)
  done < <(find "$layer" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done
[ "$status" -eq 0 ] && echo "check-layers: every include points down its layers"
exit "$status"
