#!/usr/bin/env bash
# Sets up, builds (release) and starts Parlune on this desktop: the resident player when
# it is built, else the configuration program. Its data lives in ~/.local/share/parlune.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLUNE_TESTS=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)"
for prog in parlune-player parlune; do
  if [ -x "$here/build/bin/$prog" ]; then
    exec "$here/build/bin/$prog" "$@"
  fi
done
echo "Built: $(ls "$here/build/bin" | tr '\n' ' ')"
