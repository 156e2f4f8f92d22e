#!/usr/bin/env bash
# Makes the GIF picture fixtures (Pillow and ImageMagick) with their reference frames.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
/usr/bin/python3 "$here/make-fixtures.py"
