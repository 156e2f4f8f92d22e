#!/usr/bin/env bash
# The configuration program's benchmark: starts a private Xvfb when no display is given,
# makes a 4000 x 3000 JPEG and the same picture as an LZW TIFF with ImageMagick, and runs
# bench_configui (which writes its catalogues with configui_catalogue), then
# bench_configui_edits (groups removed, folders dropped and pictures moved).
set -euo pipefail
bin=${PARLUNE_BIN_DIR:?run through bench/run.sh}
work=${PARLUNE_BENCH_WORK:-$(mktemp -d)}
mkdir -p "$work/configui"
if [ -z "${DISPLAY:-}" ]; then
  display=":$(( 500 + RANDOM % 400 ))"
  Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  export DISPLAY="$display"
fi
jpeg="$work/configui/large.jpg"
tiff="$work/configui/large.tif"
[ -f "$jpeg" ] || convert -size 4000x3000 plasma:fractal -quality 90 "$jpeg"
[ -f "$tiff" ] || convert "$jpeg" -compress lzw "$tiff"
export PARLUNE_BENCH_JPEG="$jpeg" PARLUNE_BENCH_TIFF="$tiff"
rm -rf "$work/configui/root"
PARLUNE_ROOT="$work/configui/root" QT_QPA_PLATFORM=offscreen "$bin/bench_configui"
rm -rf "$work/configui/edits-root"
PARLUNE_ROOT="$work/configui/edits-root" QT_QPA_PLATFORM=offscreen "$bin/bench_configui_edits"
