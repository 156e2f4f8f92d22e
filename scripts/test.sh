#!/usr/bin/env bash
# Sets up, builds the release tree the README builds (benchmarks included), builds under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test: the unit and
# cross-process tests through CTest (X11 ones under a private Xvfb), then every test
# program whole in a shuffled order, then each fuzz target for a bounded time on its seed
# corpus.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-test"
release="$here/build-release"
fuzzbuild="$here/build-fuzz"
fuzz_seconds=${PARLUNE_FUZZ_SECONDS:-20}

"$here/scripts/install-deps.sh" --tests

# The release tree as the README builds it for installing (default options, so the
# benchmarks too): a documented build that no longer compiles fails here.
cmake -S "$here" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLUNE_TESTS=OFF >/dev/null
cmake --build "$release" -j"$(nproc)"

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

# CTest runs each test in a process of its own; users of gtest run a program whole. Every
# program CTest knows is run whole once more, its tests in a shuffled order, so a test that
# leaves something behind for another (a variable, a registry value, a file, a window)
# fails here. One program at a time, as the tests that paint the root window take turns.
mapfile -t programs < <(ctest --test-dir "$build" --show-only=json-v1 |
  sed -n '/"command" :/{n;n;s/^ *"\(.*\)",\{0,1\}$/\1/p}' | sort -u)
[ ${#programs[@]} -gt 0 ] || { echo "CTest lists no test program"; exit 1; }
whole_started=$SECONDS
whole_failed=()
whole_log=$(mktemp)
for program in "${programs[@]}"; do
  seed=$(( RANDOM % 99999 + 1 ))
  if ! (cd "$build" && timeout 1200 "$program" --gtest_shuffle --gtest_random_seed="$seed" </dev/null >"$whole_log" 2>&1); then
    echo "${program##*/} --gtest_shuffle --gtest_random_seed=$seed: FAILED"
    grep -E -A8 '^\[  FAILED  \]|: Failure$' "$whole_log" | head -80 || tail -40 "$whole_log"
    whole_failed+=("${program##*/} (seed $seed)")
  fi
done
rm -f "$whole_log"
echo "${#programs[@]} test programs run whole and shuffled in $(( SECONDS - whole_started )) s"
if [ ${#whole_failed[@]} -gt 0 ]; then
  echo "test programs that fail run whole: ${whole_failed[*]}"
  exit 1
fi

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
