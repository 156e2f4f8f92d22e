#!/usr/bin/env bash
# Sets up, builds under AddressSanitizer and UndefinedBehaviorSanitizer, and runs every
# test: the unit and cross-process tests through CTest (X11 ones under a private Xvfb),
# then each fuzz target for a bounded time on its seed corpus.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-test"
fuzzbuild="$here/build-fuzz"
fuzz_seconds=${PARLUNE_FUZZ_SECONDS:-20}

"$here/scripts/install-deps.sh" --tests

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPARLUNE_SANITIZE=ON -DPARLUNE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

# One Xvfb for the whole run; -noreset keeps the root window's properties between clients.
display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export PARLUNE_TEST_DISPLAY="$display"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300

# Fuzz targets: every fuzz_<name> runs on testdata/<name>/ and testdata/<name>/fuzz/.
cmake -S "$here" -B "$fuzzbuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPARLUNE_FUZZ=ON -DPARLUNE_GUI=OFF \
  -DPARLUNE_TESTS=OFF -DPARLUNE_BENCH=OFF >/dev/null
cmake --build "$fuzzbuild" -j"$(nproc)"
shopt -s nullglob
for target in "$fuzzbuild"/bin/fuzz_*; do
  name=${target##*/fuzz_}
  corpus=$(mktemp -d)
  seeds=()
  for d in "$here/testdata/$name" "$here/testdata/$name/fuzz"; do [ -d "$d" ] && seeds+=("$d"); done
  echo "fuzz $name: ${fuzz_seconds}s"
  "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$fuzzbuild/" \
    "$corpus" "${seeds[@]}" >"$corpus.log" 2>&1 || { tail -50 "$corpus.log"; echo "fuzz $name: FAILED"; exit 1; }
  rm -rf "$corpus" "$corpus.log"
done
echo "all tests passed"
