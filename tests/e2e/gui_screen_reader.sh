#!/usr/bin/env bash
# The keyboard-only task heard through Orca, the screen reader itself: Orca
# runs on the app's session bus with the AT-SPI registry, its speech going to
# a log rather than a sound device, and screen_reader_check.py plays the keys
# with xdotool and waits for what each step must say. The whole runs in a
# network of its own, where the stack's ports are relayed to the sample stack
# and Solr can be made to refuse (the failed search). The speech log, Orca's
# debug log and the app's log are kept in ARTIFACTS.
#   gui_screen_reader.sh ORVET_BINARY SAMPLE_ENV ARTIFACTS
set -euo pipefail

app=$1
sample_env=$2
artifacts=$3
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/screen_reader_check.py"

source "$here/lib.sh"

if [[ "${ORVET_SR_PHASE:-}" == inside ]]; then
  /usr/bin/python3 - <<'PY'
import fcntl, socket, struct
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
# SIOCSIFFLAGS: up, loopback, running.
fcntl.ioctl(s, 0x8914, struct.pack("16sH22s", b"lo", 0x1 | 0x8 | 0x40, b""))
PY
  make_home "$sample_env"
  trap 'rm -rf "$home"' EXIT
  export XDG_RUNTIME_DIR="$home/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
    /usr/bin/python3 "$check" main "$app" "$artifacts" "$ORVET_SR_RELAY"
  exit
fi

rm -rf "$artifacts"
mkdir -p "$artifacts"
unshare_args=(--net)
[[ $(id -u) -eq 0 ]] || unshare_args=(--map-root-user --net)
if ! unshare "${unshare_args[@]}" -- true 2>/dev/null; then
  echo "gui_screen_reader: no network namespace here (unshare refused): not run" >&2
  exit 0
fi

# The stack's ports, reached from the network of its own through sockets in
# this folder.
relay=$(mktemp -d)
/usr/bin/python3 "$check" relay "$relay" 2>"$artifacts/relay.log" &
relay_pid=$!
trap 'kill "$relay_pid" 2>/dev/null || true; rm -rf "$relay"' EXIT
for _ in $(seq 1 50); do
  [[ -S "$relay/8983" && -S "$relay/8984" ]] && break
  sleep 0.1
done

env -u DISPLAY -u XAUTHORITY ORVET_SR_PHASE=inside ORVET_SR_RELAY="$relay" \
  unshare "${unshare_args[@]}" -- "$0" "$app" "$sample_env" "$artifacts"
