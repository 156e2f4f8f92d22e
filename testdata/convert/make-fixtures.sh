#!/usr/bin/env bash
# Makes the converter's small source pictures: one 64 x 48 colour pattern written as a
# JPEG (cjpeg), an LZW TIFF, a GIF and a PCX (ImageMagick and netpbm). The end-to-end
# tests copy them under the names each case needs and damage copies of them.
# Run from anywhere; the files land beside this script and are committed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 64x48 gradient:'#ff2000-#0030ff' \
  -fill '#20c040' -draw 'rectangle 8,6 27,21' -fill white -draw 'rectangle 40,30 55,41' \
  -depth 8 "$work/pattern.ppm"
cjpeg -quality 90 "$work/pattern.ppm" >"$here/photo.jpg"
convert "$work/pattern.ppm" -compress lzw "$here/lzw.tif"
convert "$work/pattern.ppm" -colors 32 "$here/picture.gif"
ppmtopcx -24bit "$work/pattern.ppm" >"$here/picture.pcx" 2>/dev/null
