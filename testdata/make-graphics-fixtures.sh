#!/usr/bin/env bash
# Makes the small picture fixtures of the graphics layer: BMP files of every header
# version, depth and compression (written here byte by byte) with a reference PPM of each
# decoded by Pillow, JPEG files made by cjpeg, and metafiles written record by record.
# Run from anywhere; the files land beside this script and are committed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
/usr/bin/python3 "$here/make-graphics-fixtures.py" "$here"
