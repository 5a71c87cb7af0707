#!/usr/bin/env bash
# The global shortcut under a virtual X server, pressed as a user would (a
# key event on the server, whichever window has the focus): it brings the
# window forward with the focus, shrinks it to the mascot when it already has
# the focus, and restores it from the mascot. A second instance finds the
# shortcut taken, says so once and runs without it. The preference
# `globalShortcut` chooses another combination.
#   global_shortcut.sh ORVET_BINARY SAMPLE_ENV ARTIFACTS
set -euo pipefail

app=$1
sample_env=$2
artifacts=$3
mkdir -p "$artifacts"

source "$(dirname "$0")/lib.sh"
run_in_xvfb "$0" "$@"

make_home "$sample_env"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$home"
}
trap cleanup EXIT

fail() {
  echo "$1" >&2
  import -window root "$artifacts/failure.png" || true
  exit 1
}

wait_focus() {
  for _ in $(seq 1 50); do
    [[ "$(xdotool getwindowfocus 2>/dev/null || true)" == "$1" ]] && return 0
    sleep 0.2
  done
  return 1
}

"$app" >"$artifacts/orvet.log" 2>&1 &
pid=$!
pids+=("$pid")
window=$(window_of "$pid")
[[ -n "$window" ]] || fail "the window never appeared"
# The full-size screen, once the update check has ended.
wait_size "$window" 1280x800 || fail "the window never took its full size"
sleep 1

# Another program takes the focus.
xmessage -geometry 500x400+50+50 "Un autre programme" &
pids+=("$!")
other=""
for _ in $(seq 1 50); do
  other=$(xdotool search --onlyvisible --class xmessage 2>/dev/null | head -n 1 || true)
  [[ -n "$other" ]] && break
  sleep 0.2
done
[[ -n "$other" ]] || fail "the other program's window never appeared"
xdotool windowfocus --sync "$other"
wait_focus "$other" || fail "the other program did not get the focus"
sleep 1 # the toolkit notes a lost focus after a short delay

# Pressed from the other program: Orvet comes forward with the focus.
xdotool key ctrl+alt+space
wait_focus "$window" || fail "the shortcut did not give Orvet the focus"
wait_size "$window" 1280x800 || fail "the window did not keep its full size"
import -window root "$artifacts/1-summoned.png"

# Pressed again while Orvet has the focus: the mascot.
xdotool key ctrl+alt+space
wait_size "$window" 120x120 || fail "the shortcut did not shrink the focused window to the mascot"
import -window root "$artifacts/2-mascot.png"

# From the mascot, after another program took the focus: full size again.
xdotool windowfocus --sync "$other"
sleep 1
xdotool key ctrl+alt+space
wait_size "$window" 1280x800 || fail "the shortcut did not restore the full size"
wait_focus "$window" || fail "the restored window did not get the focus"
import -window root "$artifacts/3-restored.png"

# With Caps Lock on, the shortcut still works.
xdotool key Caps_Lock
xdotool key ctrl+alt+space
wait_size "$window" 120x120 || fail "the shortcut did not work with Caps Lock on"
xdotool key Caps_Lock

# A second instance: the shortcut is taken; said once, and it runs without it.
"$app" >"$artifacts/second.log" 2>&1 &
second=$!
pids+=("$second")
[[ -n "$(window_of "$second")" ]] || fail "the second instance did not start"
taken_line="Raccourci global Ctrl+Alt+Space : déjà pris par un autre programme"
for _ in $(seq 1 50); do
  grep -q "$taken_line" "$artifacts/second.log" && break
  sleep 0.2
done
kill -0 "$second" 2>/dev/null || fail "the second instance ended"
taken=$(grep -c "$taken_line" "$artifacts/second.log" || true)
[[ "$taken" == 1 ]] || { cat "$artifacts/second.log" >&2; fail "the taken shortcut was reported $taken times"; }
if grep -q "Raccourci global" "$artifacts/orvet.log"; then
  fail "the first instance complained about its shortcut"
fi

# Another combination chosen in the preferences: the default is free again.
kill "$pid" "$second"
wait "$pid" "$second" 2>/dev/null || true
printf '[General]\nglobalShortcut=Ctrl+Shift+F9\n' >"$home/config/orvet/orvet.conf"
"$app" >"$artifacts/third.log" 2>&1 &
third=$!
pids+=("$third")
window=$(window_of "$third")
[[ -n "$window" ]] || fail "the third instance did not start"
wait_size "$window" 1280x800 || fail "the third instance never took its full size"
xdotool windowfocus --sync "$other"
sleep 1
xdotool key ctrl+alt+space
sleep 1
[[ "$(xdotool getwindowfocus)" == "$other" ]] || fail "the default combination still summons Orvet"
xdotool key ctrl+shift+F9
wait_focus "$window" || fail "the chosen combination did not summon Orvet"
if grep -q "Raccourci global" "$artifacts/third.log"; then
  fail "the chosen combination was refused: $(cat "$artifacts/third.log")"
fi

echo "ok: summoned, shrunk and restored by Ctrl+Alt+Space; a taken shortcut is reported once; another one can be chosen"
