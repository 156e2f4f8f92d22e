#!/usr/bin/env bash
# Converter benchmark: makes the source pictures (a 4000 x 3000 JPEG photograph, a 24-bit
# BMP, a large LZW TIFF, a GIF) with ImageMagick and the JPEG tools, then runs
# bench_convert, which times whole conversions by parlune-convert and by ImageMagick with
# one thread doing the same to a BMP, and measures the converter's peak memory.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${PARLUNE_BIN_DIR:-$here/build/bin}
work=${PARLUNE_BENCH_WORK:-$(mktemp -d)}/convert
mkdir -p "$work"
command -v convert >/dev/null && command -v cjpeg >/dev/null || "$here/scripts/install-deps.sh" --tests

# A photograph-like picture: smooth colour with fine grain, so the JPEG has real detail.
if [ ! -s "$work/photo.jpg" ]; then
  convert -size 4000x3000 gradient:'#d04020-#2050c0' -seed 7 -attenuate 0.6 +noise Gaussian \
    -depth 8 "$work/photo.ppm"
  cjpeg -quality 90 "$work/photo.ppm" >"$work/photo.jpg"
  convert "$work/photo.ppm" -resize 2400x1800! -type TrueColor BMP3:"$work/picture.bmp"
  convert "$work/photo.ppm" -compress lzw "$work/large.tif"
  convert "$work/photo.ppm" -resize 1600x1200! -colors 256 "$work/picture.gif"
  rm -f "$work/photo.ppm"
fi
"$bin/bench_convert" "$work" "$bin/parlune-convert" "$@"
