#!/usr/bin/env bash
# Decode time of the GIF, PCX and TIFF readers against libtiff's tools and ImageMagick
# (one thread), measured in the same run on inputs made here: a 3000 x 2000 LZW TIFF with
# predictor, an A4 G4 fax page at 200 dpi, a 3000 x 2000 GIF and a 3000 x 2000 PCX.
# Every program is timed as a whole process (start, read, decode, for the peers also a
# cheap write), best of nine runs.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${PARLUNE_BIN_DIR:-$here/build/bin}
work=${PARLUNE_BENCH_WORK:-$(mktemp -d)}/decode
mkdir -p "$work"
convert=/usr/bin/convert
for tool in tiffcp pnmtotiff ppmtopcx "$convert"; do
  command -v "$tool" >/dev/null || { echo "decode: $tool is missing (scripts/install-deps.sh --tests)"; exit 1; }
done

/usr/bin/python3 "$here/bench/decode/make_inputs.py" "$work"
pnmtotiff -none "$work/photo.ppm" > "$work/photo-raw.tif" 2>/dev/null
tiffcp -c lzw:2 -r 64 "$work/photo-raw.tif" "$work/photo-lzw.tif"
pnmtotiff -none -miniswhite "$work/page.pbm" > "$work/page-raw.tif" 2>/dev/null
tiffcp -c g4 "$work/page-raw.tif" "$work/page-g4.tif"
"$convert" "$work/photo.ppm" -colors 256 "$work/photo.gif"
ppmtopcx -24bit "$work/photo.ppm" > "$work/photo.pcx" 2>/dev/null

# Best wall time of five runs of a command, in seconds.
best() {
  /usr/bin/python3 - "$@" <<'PY'
import subprocess, sys, time
times = []
for _ in range(9):
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    times.append(time.perf_counter() - start)
print(f"{min(times):.4f}")
PY
}

export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1
printf '%-10s %10s %10s %s\n' input ours peer peer-command
report() {
  local name=$1 file=$2; shift 2
  local ours peer inner
  ours=$(best "$bin/bench_decode" "$file")
  inner=$("$bin/bench_decode" "$file" 5 | cut -d' ' -f1)
  peer=$(best "$@")
  printf '%-10s %10s %10s %s\n' "$name" "$ours" "$peer" "$*"
  echo "FIGURE decode.$name.ours $ours s"
  echo "FIGURE decode.$name.ours_in_process $inner s"
  echo "FIGURE decode.$name.peer $peer s"
  echo "RATIO decode.$name.vs_$PEER $(/usr/bin/python3 -c "print(f'{$ours / $peer:.3f}')")"
}
PEER=libtiff report tiff_lzw "$work/photo-lzw.tif" tiffcp -c none "$work/photo-lzw.tif" "$work/out-lzw.tif"
PEER=libtiff report fax_g4 "$work/page-g4.tif" tiffcp -c none "$work/page-g4.tif" "$work/out-g4.tif"
PEER=imagemagick report gif "$work/photo.gif" "$convert" -limit thread 1 "$work/photo.gif" "ppm:$work/out-gif.ppm"
PEER=imagemagick report pcx "$work/photo.pcx" "$convert" -limit thread 1 "$work/photo.pcx" "ppm:$work/out-pcx.ppm"
