#!/usr/bin/env bash
# The player's benchmark: starts a private Xvfb when no display is given, makes a
# 4000 x 3000 JPEG with ImageMagick for the converter figure, and runs bench_player.
set -euo pipefail
bin=${PARLUNE_BIN_DIR:?run through bench/run.sh}
work=${PARLUNE_BENCH_WORK:-$(mktemp -d)}
mkdir -p "$work/player"
if [ -z "${DISPLAY:-}" ]; then
  display=":$(( 500 + RANDOM % 400 ))"
  Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  export DISPLAY="$display"
fi
jpeg="$work/player/large.jpg"
[ -f "$jpeg" ] || convert -size 4000x3000 plasma:fractal -quality 90 "$jpeg"
export PARLUNE_BENCH_JPEG="$jpeg" QT_QPA_PLATFORM=offscreen
PARLUNE_ROOT="$work/player/root" "$bin/bench_player"
