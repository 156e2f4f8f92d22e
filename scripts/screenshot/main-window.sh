#!/usr/bin/env bash
# Makes docs/images/main-window.png, the picture of the configuration window in the
# README: builds the programs, paints a few demo pictures (make_demo_pictures.py) into
# /tmp/parlune-demo/Pictures, writes them into a catalogue in a scratch data root, opens
# the window on a private Xvfb and takes its picture. Anyone can run it again; nothing
# outside the two scratch folders, which go again at the end, changes but the picture.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
"$here/scripts/install-deps.sh" --tests
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLUNE_TESTS=OFF -DPARLUNE_BENCH=ON >/dev/null
cmake --build "$here/build" -j"${JOBS:-4}" --target parlune parlune-convert configui_catalogue
bin="$here/build/bin"

# The status bar shows the selected picture's path: the pictures live in a folder with a
# plain name, laid out as a user's picture folder, not in a random temporary one.
demo=/tmp/parlune-demo
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work" "$demo"
}
trap cleanup EXIT
rm -rf "$demo"
mkdir -m 0700 "$demo"
export PARLUNE_ROOT="$work/root" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
/usr/bin/python3 "$here/scripts/screenshot/make_demo_pictures.py" "$demo/Pictures"
# Opens on the first group's first picture, as if the player had just applied it.
"$bin/configui_catalogue" demo "$demo/Pictures" 1 1

display=":$(( 500 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY="$display"
QT_QPA_PLATFORM=xcb "$bin/parlune" >/dev/null 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Parlune Configuration$' | head -n 1)
sleep 1   # the preview and the lists are drawn
mkdir -p "$here/docs/images"
import -window "$window" "$here/docs/images/main-window.png"
echo "docs/images/main-window.png"
