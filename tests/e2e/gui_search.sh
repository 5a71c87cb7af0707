#!/usr/bin/env bash
# The real assistant against the sample stack, under a virtual X server: a
# search is typed and submitted as a user would, and the hits must appear.
# Screenshots before and after are kept in ARTIFACTS for a person to look at.
#   gui_search.sh ORVET_BINARY SAMPLE_ENV ARTIFACTS
set -euo pipefail

app=$1
sample_env=$2
artifacts=$3
mkdir -p "$artifacts"

source "$(dirname "$0")/lib.sh"
run_in_xvfb "$0" "$@"

make_home "$sample_env"
trap 'rm -rf "$home"' EXIT

# Counts the pixels of the highlight and card-title blue (#1565C0).
blue_pixels() {
  convert "$1" -fill black +opaque "#1565C0" -fill white -opaque "#1565C0" \
    -format "%[fx:round(mean*w*h)]" info:
}

run() {
  "$app" >"$artifacts/orvet.log" 2>&1 &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT

  # The window appears once the update check and the first sizing are done.
  local window
  window=$(window_of "$pid")
  [[ -n "$window" ]] || { echo "the window never appeared" >&2; cat "$artifacts/orvet.log" >&2; exit 1; }
  # Then the search screen: its send button and link are drawn in that blue.
  for _ in $(seq 1 40); do
    sleep 0.5
    import -window root "$artifacts/1-start.png"
    (( $(blue_pixels "$artifacts/1-start.png") > 500 )) && break
  done
  sleep 0.5

  xdotool windowfocus --sync "$window" || true
  xdotool type --delay 40 "congés"
  xdotool key Return

  # The hits come from the real Solr: wait for them, up to 30 s on a busy machine.
  local before after=0
  before=$(blue_pixels "$artifacts/1-start.png")
  for _ in $(seq 1 30); do
    sleep 1
    import -window root "$artifacts/2-results.png"
    after=$(blue_pixels "$artifacts/2-results.png")
    (( after >= before + 300 )) && break
  done
  echo "blue pixels before: $before, after: $after"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if (( after < before + 300 )); then
    echo "no highlighted hits appeared after the search (see $artifacts)" >&2
    exit 1
  fi
  echo "ok: hits shown; screenshots in $artifacts"
}

run
