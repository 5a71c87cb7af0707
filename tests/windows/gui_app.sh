#!/usr/bin/env bash
# The Windows assistant under wine, as a user sees it, under a virtual X
# server: against the sample stack a search is typed and its hits must be
# drawn and readable; then, in a network of its own where a small server
# publishes another version, the update screen must be. Readable means that
# text recognition (tesseract, French) finds the words on the screenshots,
# which are kept in ARTIFACTS for a person to look at. No scene graph is
# forced: the assistant must choose one that draws.
#   gui_app.sh ORVET_EXE SAMPLE_ENV ARTIFACTS WINE_ENV
set -euo pipefail

app=$1
sample_env=$2
artifacts=$3
wine_env=$4
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$artifacts"

source "$here/../e2e/lib.sh"
source "$here/wine-lib.sh"

# The words that text recognition reads in the window of WINDOW, saved as
# NAME.png and NAME.txt in ARTIFACTS.
read_window() {
  local window=$1 name=$2
  import -window root -crop "$(xdotool getwindowgeometry "$window" |
    awk '/Position/ {split($2, p, ","); pos = "+" p[1] "+" p[2]} /Geometry/ {g = $2} END {print g pos}')" \
    +repage "$artifacts/$name.png"
  # Twice the size: the recogniser reads small interface text better.
  convert "$artifacts/$name.png" -resize 200% -colorspace Gray "$artifacts/$name-ocr.png"
  tesseract "$artifacts/$name-ocr.png" - -l fra 2>/dev/null | tee "$artifacts/$name.txt"
  rm -f "$artifacts/$name-ocr.png"
}

# Waits (TRIES tries, a second apart) until the recognised text of WINDOW
# holds PATTERN (extended regular expression, case ignored).
wait_for_text() {
  local window=$1 name=$2 pattern=$3 tries=$4
  for _ in $(seq 1 "$tries"); do
    read_window "$window" "$name" | grep -qiE "$pattern" && return 0
    sleep 1
  done
  echo "gui_app: \"$pattern\" never read on the $name screen (see $artifacts/$name.png and .txt)" >&2
  return 1
}

start_app() {
  mkdir -p "$(wine_local_app_data)/orvet"
  install -m 600 "$sample_env" "$(wine_local_app_data)/orvet/.env"
  "$WINE" "$app" >"$artifacts/$1.log" 2>&1 &
  pid=$!
  window=$(window_named '^Orvet')
  [[ -n $window ]] || { echo "gui_app: the window never appeared" >&2; cat "$artifacts/$1.log" >&2; return 1; }
}

stop_app() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wine_end_prefix
}

if [[ ${ORVET_GUI_PHASE:-} == update ]]; then
  # Inside the network of its own: loopback up, the manifest served where
  # this build looks for it.
  ip link set lo up
  served=$(mktemp -d)
  echo '{"version": "9.9.9", "url": null}' >"$served/latest.json"
  python3 -m http.server --bind 127.0.0.1 8984 --directory "$served" >/dev/null 2>&1 &
  server=$!
  trap 'kill "$server" 2>/dev/null || true; stop_app; rm -rf "$served"' EXIT
  for _ in $(seq 1 50); do
    (exec 3<>/dev/tcp/127.0.0.1/8984) 2>/dev/null && break
    sleep 0.1
  done
  wine_scratch_prefix "$wine_env"
  start_app update
  wait_for_text "$window" update 'nouvelle version est disponible' 40
  grep -qiE 'T.l.charger la mise . jour' "$artifacts/update.txt" ||
    { echo "gui_app: the download button's text is not readable (see $artifacts/update.png)" >&2; exit 1; }
  echo "gui_app: update screen readable"
  exit 0
fi

run_in_xvfb "$0" "$@"

wine_scratch_prefix "$wine_env"
trap 'stop_app' EXIT
start_app search
wait_for_text "$window" start 'recherche' 60
xdotool windowfocus --sync "$window" || true
xdotool type --delay 60 "congés"
xdotool key Return
# The count of a search that found something, and the hits' titles.
wait_for_text "$window" results '[1-9][0-9]* r.sultat\(s\) affich.\(s\) sur [1-9][0-9]* trouv' 30
# A group of the sample's hits and one of its titles.
grep -qiE 'Circulaire \([0-9]+\)' "$artifacts/results.txt" && grep -qiE 'bonifi.s' "$artifacts/results.txt" ||
  { echo "gui_app: the group and hit titles are not readable (see $artifacts/results.png)" >&2; exit 1; }
echo "gui_app: results readable: $(grep -oiE '[0-9]+ r.sultat\(s\) affich.\(s\) sur [0-9]+ trouv.\(s\)' "$artifacts/results.txt" | head -n 1)"
stop_app
trap - EXIT

# The update screen needs a server of its own on the port this build asks.
if unshare --net -- true 2>/dev/null; then
  ORVET_GUI_PHASE=update unshare --net -- "$0" "$@"
else
  echo "gui_app: no network namespace here (unshare refused): the update screen is not checked" >&2
fi
