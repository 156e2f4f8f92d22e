#!/usr/bin/env bash
# Makes the GIF, PCX and TIFF fixtures of the format readers with the reference tools
# (ImageMagick, libtiff-tools, netpbm, Pillow), with a reference PPM of each decoded by
# those tools, and a few truncated and damaged copies. Run from anywhere; the files land
# in gif/, pcx/ and tiff/ beside this script and are committed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
/usr/bin/python3 "$here/make-format-fixtures.py" "$here"
