#!/usr/bin/env bash
# Started without its .env file (as from a desktop menu), the assistant says
# so in a small message window, with the same text as on the console, and
# ends with exit code 2 once the window is closed with Escape or Enter; no application
# screen is shown.
#   missing_env.sh ORVET_BINARY ARTIFACTS
set -euo pipefail

app=$1
artifacts=$2
mkdir -p "$artifacts"

source "$(dirname "$0")/lib.sh"
run_in_xvfb "$0" "$@"

make_home # without a .env file
pid=""
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
title="Orvet ne peut pas démarrer"

# The executable's own folder is looked at too: run a copy from an empty one.
mkdir -p "$home/bin"
cp "$app" "$home/bin/orvet"

closes_with() {
  "$home/bin/orvet" >"$artifacts/stdout.log" 2>"$artifacts/stderr.log" &
  pid=$!

  window=$(window_named "$title")
  import -window root "$artifacts/message-window-$1.png" || true
  [[ -n "$window" ]] || { echo "no message window titled “$title”" >&2; cat "$artifacts/stderr.log" >&2; exit 1; }

  # Its only window: the application's screen is never shown.
  count=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l || true)
  [[ "$count" == 1 ]] || { echo "expected only the message window, found $count windows" >&2; exit 1; }
  grep -q "Fichier de configuration .env introuvable" "$artifacts/stderr.log" ||
    { echo "the console line is missing" >&2; exit 1; }

  sleep 0.5
  xdotool windowfocus --sync "$window" || true
  xdotool key "$1"
  status=0
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { echo "$1 did not close the message window" >&2; exit 1; }
  wait "$pid" || status=$?
  [[ "$status" == 2 ]] || { echo "exit code $status, expected 2" >&2; exit 1; }
}

closes_with Escape
closes_with Return
echo "ok: message window shown, closed by Escape and by Enter, exit code 2"
