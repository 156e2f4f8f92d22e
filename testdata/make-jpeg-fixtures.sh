#!/usr/bin/env bash
# Makes the JPEG fixtures and their references: small pictures drawn by Pillow, encoded
# by cjpeg (and Pillow for CMYK and the density variants), and the reference pictures
# decoded by djpeg with the options each test uses. The files land in testdata/jpeg/
# and are committed; run again only to change them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/jpeg"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/ref" "$out/fuzz"

/usr/bin/python3 - "$work" <<'PY'
import sys
from PIL import Image, ImageDraw
work = sys.argv[1]
# 37 x 23: neither a multiple of 8 nor of 16, so partial blocks at both edges.
im = Image.new("RGB", (37, 23))
px = im.load()
for y in range(23):
    for x in range(37):
        px[x, y] = ((x * 7) % 256, (y * 11) % 256, ((x + y) * 5 + 40) % 256)
d = ImageDraw.Draw(im)
d.rectangle([4, 3, 14, 12], fill=(220, 30, 30))
d.ellipse([18, 6, 33, 20], fill=(20, 200, 90))
d.line([0, 22, 36, 0], fill=(255, 255, 255))
im.save(work + "/colour.ppm")
im.convert("L").save(work + "/grey.pgm")
Image.new("L", (1023, 9), 128).save(work + "/wide.pgm")
im.convert("CMYK").save(work + "/cmyk.jpg", quality=90)
im.save(work + "/dpi300.jpg", quality=90, dpi=(300, 300))
PY

cjpeg -quality 85 -outfile "$out/colour.jpg" "$work/colour.ppm"
cjpeg -quality 85 -progressive -outfile "$out/progressive.jpg" "$work/colour.ppm"
cjpeg -quality 85 -restart 1 -outfile "$out/restart.jpg" "$work/colour.ppm"
cjpeg -quality 85 -outfile "$out/grey.jpg" "$work/grey.pgm"
cjpeg -quality 50 -outfile "$out/wide.jpg" "$work/wide.pgm"
cp "$work/cmyk.jpg" "$out/cmyk.jpg"
cp "$work/dpi300.jpg" "$out/dpi300.jpg"

# JFIF density variants: the units byte sits at offset 13 and the densities follow it.
/usr/bin/python3 - "$out" <<'PY'
import struct, sys
out = sys.argv[1]
src = open(out + "/dpi300.jpg", "rb").read()
assert src[6:11] == b"JFIF\0"
def variant(name, unit, x, y):
    b = bytearray(src)
    b[13] = unit
    b[14:18] = struct.pack(">HH", x, y)
    open(out + "/" + name, "wb").write(bytes(b))
variant("dpcm118.jpg", 2, 118, 118)
variant("aspect1.jpg", 0, 1, 1)
variant("unit3.jpg", 3, 72, 72)
variant("dpcm50x100.jpg", 2, 50, 100)
colour = open(out + "/colour.jpg", "rb").read()
# Cut in the middle of the entropy-coded data: libjpeg pads the rest and warns.
open(out + "/truncated.jpg", "wb").write(colour[: len(colour) * 2 // 3])
# Cut inside the header: no picture can be made.
open(out + "/header-cut.jpg", "wb").write(colour[:40])
open(out + "/not-jpeg.jpg", "wb").write(b"BM this is not a JPEG file at all")
open(out + "/empty.jpg", "wb").write(b"")
PY

ref() {  # ref <name> <input> <djpeg options...>
    local name=$1 input=$2
    shift 2
    djpeg "$@" -outfile "$out/ref/$name" "$out/$input"
}
ref colour.ppm colour.jpg -pnm
ref colour-half.ppm colour.jpg -pnm -scale 1/2
ref colour-quarter.ppm colour.jpg -pnm -scale 1/4
ref colour-eighth.ppm colour.jpg -pnm -scale 1/8
ref colour-grey.pgm colour.jpg -pnm -grayscale
ref colour-fast.ppm colour.jpg -pnm -dct fast -nosmooth
ref colour-8bit.ppm colour.jpg -pnm -colors 256
ref colour-8bit.bmp colour.jpg -bmp -colors 256
ref colour-8bit-fast.ppm colour.jpg -pnm -colors 256 -onepass -dither ordered -dct fast -nosmooth
ref colour-quarter-grey-fast.pgm colour.jpg -pnm -scale 1/4 -grayscale -dct fast -nosmooth
ref progressive.ppm progressive.jpg -pnm
ref restart.ppm restart.jpg -pnm
ref grey.pgm grey.jpg -pnm
# djpeg ends with status 2 after a warning, which the truncated file gives.
ref truncated.ppm truncated.jpg -pnm || [ $? -eq 2 ]

# djpeg cannot write CMYK as colour; Pillow's decoding is the reference for that file.
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).convert("RGB").save(sys.argv[2])' \
    "$out/cmyk.jpg" "$out/ref/cmyk.ppm"

# Fuzzing seeds beyond the fixtures: a few damaged copies.
/usr/bin/python3 - "$out" <<'PY'
import sys
out = sys.argv[1]
b = bytearray(open(out + "/progressive.jpg", "rb").read())
for i in range(200, len(b), 97):
    b[i] ^= 0x5A
open(out + "/fuzz/progressive-flipped.jpg", "wb").write(bytes(b))
PY
