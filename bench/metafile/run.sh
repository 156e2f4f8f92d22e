#!/usr/bin/env bash
# Hostile metafiles: bench.py writes each (long runs of clip rectangles, text piled on one
# spot, a polygon of 100,000 points, a clip of a million runs saved 1024 times, bitmaps
# and-ed over a whole 16383 x 16383 picture, ellipses piled into a path, a region object
# selected 100,000 times) and times one parlune-convert process per file, printing its
# seconds and peak memory.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${PARLUNE_BIN_DIR:-$here/build/bin}
work=${PARLUNE_BENCH_WORK:-$(mktemp -d)}/metafile
mkdir -p "$work"
/usr/bin/python3 "$here/bench/metafile/bench.py" "$work" "$bin" "${PARLUNE_SOURCE_DIR:-$here}" "$@"
