#!/usr/bin/env bash
# The GIF picture benchmark: ours and Pillow on the same animated GIF in the same run.
# Needs the release build (bench/run.sh makes it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${PARLUNE_BIN_DIR:-$here/../../build/bin}
# Debian's own interpreter: python3-pil belongs to it, whatever else is first on PATH.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" -c 'import PIL' 2>/dev/null || "$here/../../scripts/install-deps.sh" --tests
work=$(mktemp -d "${PARLUNE_BENCH_WORK:-${TMPDIR:-/tmp}}/gifimage.XXXXXX")
trap 'rm -rf "$work"' EXIT
export PARLUNE_ROOT="$work/root"
mkdir -p "$PARLUNE_ROOT"
"$py" "$here/bench.py" "$bin/bench_gifimage" "$work"
