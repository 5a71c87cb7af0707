# Helpers shared by the end-to-end scripts, sourced by each:
#   source "$(dirname "$0")/lib.sh"

# Runs the calling script again under a virtual X server, unless it already
# runs under one:  run_in_xvfb "$0" "$@"
run_in_xvfb() {
  if [[ "${ORVET_E2E_INSIDE_XVFB:-}" != 1 ]]; then
    ORVET_E2E_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
  fi
}

# A scratch home in $home, with its configuration and cache folders exported,
# and the .env file $1 installed in it when given. The caller removes it.
make_home() {
  home=$(mktemp -d)
  mkdir -p "$home/config/orvet"
  if [[ -n "${1:-}" ]]; then
    install -m 600 "$1" "$home/config/orvet/.env"
  fi
  export XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" HOME="$home"
}

# The first visible window of process $1, once it shows (20 s at most);
# empty if it never does or the process ends first.
window_of() {
  local w=""
  for _ in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1 || true)
    [[ -n "$w" ]] && break
    kill -0 "$1" 2>/dev/null || break
    sleep 0.2
  done
  echo "$w"
}

# The first visible window titled $1, once it shows (20 s at most).
window_named() {
  local w=""
  for _ in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [[ -n "$w" ]] && break
    sleep 0.2
  done
  echo "$w"
}

# Waits until window $1 has the size $2 (WIDTHxHEIGHT), 10 s at most.
wait_size() {
  for _ in $(seq 1 50); do
    [[ "$(xdotool getwindowgeometry "$1" | awk '/Geometry/ {print $2}')" == "$2" ]] && return 0
    sleep 0.2
  done
  return 1
}
