#!/usr/bin/env bash
# The desktop benchmark: a private Xvfb of 1920 x 1080, a private session bus with the
# real xfconf daemon (a few backdrops made with xfconf-query) and a stand-in Plasma shell,
# GSettings' keyfile store with the real schemas, and a stand-in pcmanfm-qt; then
# bench_desktop in a private data root.
set -euo pipefail
bin=${PARLUNE_BIN_DIR:?run through bench/run.sh}
work=${PARLUNE_BENCH_WORK:-$(mktemp -d)}/desktop
mkdir -p "$work/config" "$work/tools"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -noreset -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb <&3
pids+=("$xvfb")
read -r number <&3
export DISPLAY=":$number"

export XDG_CONFIG_HOME="$work/config" GSETTINGS_BACKEND=keyfile
exec 4< <(dbus-daemon --session --nofork --nopidfile --print-address=1 & echo "pid $!")
read -r _ bus <&4
pids+=("$bus")
read -r address <&4
export DBUS_SESSION_BUS_ADDRESS="$address"

for backdrop in screen0/monitorHDMI-1/workspace0 screen0/monitorHDMI-1/workspace1 screen0/monitorDP-2/workspace0; do
  xfconf-query -c xfce4-desktop -p "/backdrop/$backdrop/last-image" -n -t string -s /none.png
  xfconf-query -c xfce4-desktop -p "/backdrop/$backdrop/image-style" -n -t int -s 5
done

# A stand-in Plasma shell that answers after delay_ms.
plasma_shell() {
  rm -f "$work/plasma-ready"
  STANDIN_DELAY_MS=$1 "$bin/plasma_standin" "$work/plasma-scripts.log" "$work/plasma-ready" &
  plasma=$!
  pids+=("$plasma")
  for _ in $(seq 100); do [ -f "$work/plasma-ready" ] && break; sleep 0.05; done
}
plasma_shell 10

printf '#!/bin/sh\nexit 0\n' > "$work/tools/pcmanfm-qt"
chmod +x "$work/tools/pcmanfm-qt"
export PATH="$work/tools:$PATH"

PARLUNE_ROOT="$work/root" "$bin/bench_desktop"
# A busy shell that takes half a second per script: the call must still return at once.
kill "$plasma"; wait "$plasma" 2>/dev/null || true
plasma_shell 500
PARLUNE_ROOT="$work/root" "$bin/bench_desktop" plasma slow
