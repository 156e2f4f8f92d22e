#!/usr/bin/env bash
# The image library benchmark: makes the photograph, times our steps, then Pillow's and
# ImageMagick's on the same file in the same run, and prints the table with its FIGURE
# and RATIO lines. Needs the release build (bench/run.sh makes it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${PARLUNE_BIN_DIR:-$here/../../build/bin}
# Debian's own interpreter: python3-pil belongs to it, whatever else is first on PATH.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
if ! "$py" -c 'import PIL' 2>/dev/null || ! command -v convert >/dev/null; then
  "$here/../../scripts/install-deps.sh" --tests
fi
work=$(mktemp -d "${PARLUNE_BENCH_WORK:-${TMPDIR:-/tmp}}/imaging.XXXXXX")
trap 'rm -rf "$work"' EXIT
export PARLUNE_ROOT="$work/root"
mkdir -p "$PARLUNE_ROOT"
"$bin/bench_imaging" photo "$work"
"$bin/bench_imaging" measure "$work" > "$work/results"
"$py" "$here/peers.py" "$work/photo.jpg" "$work" >> "$work/results"
"$bin/bench_imaging" report "$work/results"
