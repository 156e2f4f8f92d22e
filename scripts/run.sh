#!/usr/bin/env bash
# Sets up, builds (release) and starts Parlune on this desktop: records the build folder
# as the install folder (the installer's step the player needs) and starts the resident
# player, which puts its icon in the tray. Its data lives in ~/.local/share/parlune
# (PARLUNE_ROOT moves it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLUNE_TESTS=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)"
bin="$here/build/bin"
"$bin/parlune-install-here"
exec "$bin/parlune-player" "$@"
