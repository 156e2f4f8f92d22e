#!/usr/bin/env bash
# Builds the release tree and runs every benchmark: each bench/<area>/run.sh when there is
# one, else the program bench_<area>. Peers (ImageMagick, Pillow, libtiff tools) are
# installed first. Every figure is printed as "FIGURE name value unit" or "RATIO name value".
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh" --tests
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLUNE_TESTS=OFF -DPARLUNE_BENCH=ON >/dev/null
cmake --build "$here/build" -j"$(nproc)"
export PARLUNE_BIN_DIR="$here/build/bin" PARLUNE_SOURCE_DIR="$here"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PARLUNE_BENCH_WORK="$work"
for dir in "$here"/bench/*/; do
  area=$(basename "$dir")
  [ -n "${1:-}" ] && [ "$1" != "$area" ] && continue
  echo "== $area"
  if [ -x "$dir/run.sh" ]; then
    "$dir/run.sh"
  elif [ -x "$here/build/bin/bench_$area" ]; then
    PARLUNE_ROOT="$work/$area" "$here/build/bin/bench_$area"
  else
    echo "bench/$area: neither a run.sh nor a built bench_$area" >&2
    exit 1
  fi
done
