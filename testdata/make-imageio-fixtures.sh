#!/usr/bin/env bash
# Remakes the loading component's fixtures in testdata/imageio/ with ImageMagick and a few
# byte patches (the GIF colours and background index, the placeable metafile by hand).
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)/imageio
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
convert -size 4x2 xc:'rgb(10,200,30)' -fill red -draw 'point 0,0' -transparent 'rgb(10,200,30)' "$tmp/t.gif"
convert -size 3x3 xc:blue -background 'rgb(250,240,10)' "$tmp/p.gif"
convert -size 10x2 xc:white -fill black -draw 'point 0,0' -draw 'point 9,1' -alpha off -type bilevel -depth 1 \
  -compress none "$out/mono.tif"
convert -size 5x4 gradient: -units PixelsPerInch -density 150 "$out/grey150dpi.pcx"
convert -size 8x6 xc:orange -units PixelsPerInch -density 300 -quality 95 "$out/orange300dpi.jpg"
/usr/bin/python3 - "$tmp" "$out" <<'PY'
import struct, sys
tmp, out = sys.argv[1], sys.argv[2]
# transparent.gif: the transparent entry (index 1) becomes (10, 200, 30); background index 0.
t = bytearray(open(tmp + "/t.gif", "rb").read())
t[16:19] = bytes([10, 200, 30]); t[11] = 0
open(out + "/transparent.gif", "wb").write(t)
# background.gif: no transparency; background index 1, whose entry becomes (250, 240, 10).
p = bytearray(open(tmp + "/p.gif", "rb").read())
p[16:19] = bytes([250, 240, 10]); p[11] = 1
open(out + "/background.gif", "wb").write(p)
# size101x51.wmf: a placeable metafile of 101 x 51 units at 96 units per inch, one rectangle.
words = [0xCDD7, 0x9AC6, 0, 0, 0, 101, 51, 96, 0, 0]
check = 0
for w in words: check ^= w
placeable = struct.pack("<IHhhhhHIH", 0x9AC6CDD7, 0, 0, 0, 101, 51, 96, 0, check)
records = struct.pack("<IHhhhh", 7, 0x041B, 40, 80, 10, 20)  # rectangle (20, 10) - (80, 40)
records += struct.pack("<IH", 3, 0)                           # end of file
size_words = (18 + len(records)) // 2
header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, 0, 7, 0)
open(out + "/size101x51.wmf", "wb").write(placeable + header + records)
PY
