#!/usr/bin/env bash
# The assistant as a screen reader sees it, under a virtual X server with a
# session bus and the AT-SPI registry: a11y_check.py walks the screens (start,
# results with an open text, a menu, the full-text dialog and its find bar,
# the side menu, the mascot) against the sample stack, doing the keyboard-only
# task on the way; then the update screen, in a network of its own where a
# small server publishes another version (the sample stack publishes this
# build's). The trees and the events heard are kept in ARTIFACTS.
#   gui_accessibility.sh ORVET_BINARY SAMPLE_ENV ARTIFACTS
set -euo pipefail

app=$1
sample_env=$2
artifacts=$3
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/a11y_check.py"
rm -rf "$artifacts"
mkdir -p "$artifacts"

source "$here/lib.sh"

if [[ "${ORVET_A11Y_PHASE:-}" == update ]]; then
  # Inside the network of its own: loopback up, the manifest served where
  # this build looks for it, then the app on a virtual X server of its own.
  /usr/bin/python3 - <<'PY'
import fcntl, socket, struct
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
# SIOCSIFFLAGS: up, loopback, running.
fcntl.ioctl(s, 0x8914, struct.pack("16sH22s", b"lo", 0x1 | 0x8 | 0x40, b""))
PY
  served=$(mktemp -d)
  echo '{"version": "9.9.9", "url": null}' >"$served/latest.json"
  /usr/bin/python3 -m http.server --bind 127.0.0.1 8984 --directory "$served" >/dev/null 2>&1 &
  server=$!
  make_home "$sample_env"
  trap 'kill "$server" 2>/dev/null || true; rm -rf "$home" "$served"' EXIT
  for _ in $(seq 1 50); do
    (exec 3<>/dev/tcp/127.0.0.1/8984) 2>/dev/null && break
    sleep 0.1
  done
  xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- /usr/bin/python3 "$check" update "$app" "$artifacts"
  exit
fi

run_in_xvfb "$0" "$@"

make_home "$sample_env"
trap 'rm -rf "$home"' EXIT
status=0
dbus-run-session -- /usr/bin/python3 "$check" main "$app" "$artifacts/screens" || status=1

# As root the network of its own needs nothing more; otherwise a user namespace.
unshare_args=(--net)
[[ $(id -u) -eq 0 ]] || unshare_args=(--map-root-user --net)
# A machine that refuses namespaces (a container without the right) cannot
# have a server of its own on the stack's port: that screen is then left out,
# and said so, rather than failed.
if unshare "${unshare_args[@]}" -- true 2>/dev/null; then
  env -u DISPLAY -u XAUTHORITY ORVET_A11Y_PHASE=update \
    unshare "${unshare_args[@]}" -- "$0" "$app" "$sample_env" "$artifacts/update" || status=1
else
  echo "gui_accessibility: no network namespace here (unshare refused): the update screen is not checked" >&2
fi
exit "$status"
