#!/usr/bin/env bash
# The real assistant under a virtual X server: the window is dragged by a free
# point of its title bar with the mouse, and must follow the pointer. The
# window's position is read back from the X server.
#   gui_window_drag.sh ORVET_BINARY SAMPLE_ENV ARTIFACTS
set -euo pipefail

app=$1
sample_env=$2
artifacts=$3
mkdir -p "$artifacts"

source "$(dirname "$0")/lib.sh"
run_in_xvfb "$0" "$@"

position() {
  xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'
}

run() {
  make_home "$sample_env"

  "$app" >"$artifacts/orvet.log" 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT

  local window
  window=$(window_of "$pid")
  [[ -n "$window" ]] || { echo "the window never appeared" >&2; cat "$artifacts/orvet.log" >&2; exit 1; }

  # The full-size window settles in the bottom-right corner once sized.
  local x y previous=""
  for _ in $(seq 1 60); do
    sleep 0.5
    read -r x y < <(position "$window")
    [[ "$x $y" == "$previous" ]] && (( x > 0 )) && break
    previous="$x $y"
  done
  sleep 2 # the update check ends and the search screen is built
  import -window root "$artifacts/1-before-drag.png"

  # A free point of the title bar: right of the name, left of the buttons.
  local from_x=$((x + 500)) from_y=$((y + 26))
  xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync $((from_x - 20 * step)) $((from_y - 15 * step))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.5
  import -window root "$artifacts/2-after-drag.png"

  local new_x new_y
  read -r new_x new_y < <(position "$window")
  echo "window before: $x,$y; after: $new_x,$new_y"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if (( new_x != x - 200 || new_y != y - 150 )); then
    echo "the window did not follow the pointer by (-200, -150) (see $artifacts)" >&2
    exit 1
  fi
  echo "ok: the title bar moves the window; screenshots in $artifacts"
}

run
