#!/bin/sh
# Makes halves.jpg: 64x32, the left half red (200,40,40), the right half blue (40,40,200),
# for the wallpaper test that sends a JPEG through the converter keeping its aspect ratio.
set -e
cd "$(dirname "$0")"
python3 - <<'PY' | cjpeg -quality 95 -sample 1x1 > halves.jpg
import sys
w, h = 64, 32
row = bytes([200, 40, 40] * (w // 2) + [40, 40, 200] * (w // 2))
sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (w, h) + row * h)
PY
