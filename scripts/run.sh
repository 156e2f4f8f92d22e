#!/usr/bin/env bash
# Sets up, builds (release, the programs only) and starts Parlune on this desktop: records
# the build folder as the install folder and puts the screen saver in place (the
# installer's steps the programs need), starts the resident player, which puts its icon
# in the tray and outlives this script, and opens the configuration window as a click on
# that icon does. Its data lives in
# ~/.local/share/parlune (PARLUNE_ROOT moves it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLUNE_TESTS=OFF -DPARLUNE_BENCH=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)"
bin="$here/build/bin"
"$bin/parlune-install-here"

# The player's window handle, "ParluneHandle" under HKEY_LOCAL_MACHINE
# "SOFTWARE\Kestrum\Parlune" in the settings store (docs/platform.md, "Registry"): a
# little-endian double word. Empty while there is none.
root=${PARLUNE_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/parlune}
player_handle() {
  local hex
  hex=$(sqlite3 -readonly "$root/registry.db" "SELECT hex(v.data) FROM vals v
      JOIN keys p ON v.key = p.id AND p.name = 'Parlune'
      JOIN keys k ON p.parent = k.id AND k.name = 'Kestrum'
      JOIN keys s ON k.parent = s.id AND s.name = 'SOFTWARE' AND s.parent = 2
      WHERE v.name = 'ParluneHandle' AND v.type = 4 AND length(v.data) = 4;" 2>/dev/null) || true
  [ ${#hex} -eq 8 ] || return 0
  local value=$(( 16#${hex:6:2}${hex:4:2}${hex:2:2}${hex:0:2} ))
  [ "$value" -gt 0 ] && echo "$value"
  return 0
}

before=$(player_handle)
setsid "$bin/parlune-player" "$@" </dev/null >/dev/null 2>&1 &
# A new player records its window; one that was already running keeps its own.
handle=""
for _ in $(seq 50); do
  handle=$(player_handle)
  [ -n "$handle" ] && [ "$handle" != "$before" ] && break
  sleep 0.1
done
# Started as the player starts it, the window hands the catalogue back to the player
# when it closes.
if [ -n "$handle" ]; then
  exec "$bin/parlune" Config "$handle"
fi
exec "$bin/parlune"
