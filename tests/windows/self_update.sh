#!/usr/bin/env bash
# The self-update under wine, end to end: the older version installed in a
# fresh prefix, the sample stack publishing the newer one with its signed
# installer; the installed program offers it, downloads it (Return on the
# focused button), refuses it when another publisher signed it; signed by
# the pinned publisher, it verifies it, shrinks to the compact square, runs
# the installer, waits for it and ends with code 0; the installed program is
# then the newer version. Screenshots of the refusal, the update screen and
# the compact square go to ARTIFACTS.
#   self_update.sh OLD_SETUP.exe NEW_SETUP.exe SAMPLE_ENV ARTIFACTS
# It runs the sample stack itself on 127.0.0.1:8983/8984, in a network
# namespace of its own when unshare allows it, and under a virtual X server.
set -euo pipefail

usage="self_update.sh OLD_SETUP.exe NEW_SETUP.exe SAMPLE_ENV ARTIFACTS"
old_setup=$(realpath "${1:?$usage}")
new_setup=$(realpath "${2:?$usage}")
sample_env=$(realpath "${3:?$usage}")
mkdir -p "${4:?$usage}"
artifacts=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)

# A loopback of its own, so that the fixed ports are free; then a virtual X
# server (its socket is a file, seen from inside the namespace).
if [[ -z "${ORVET_SELF_UPDATE_NETNS:-}" ]]; then
  export ORVET_SELF_UPDATE_NETNS=1
  if unshare -rn true 2>/dev/null; then
    exec unshare -rn bash -c 'ip link set lo up && exec "$0" "$@"' "$0" "$old_setup" "$new_setup" "$sample_env" "$artifacts"
  fi
  echo "note: no network namespace (unshare refused): using the ports of this one" >&2
fi
if [[ -z "${ORVET_SELF_UPDATE_XVFB:-}" ]]; then
  export ORVET_SELF_UPDATE_XVFB=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$old_setup" "$new_setup" "$sample_env" "$artifacts"
fi

source "$here/lib.sh"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
# The software scene graph: wine's Direct3D cannot compile Qt's shaders.
export WINEQT_QUICK_BACKEND=software WINEQT_FORCE_STDERR_LOGGING=1

work=$(mktemp -d)
stack_pid="" app_pid=""
cleanup() {
  # Every step, whatever the one before did (a process may have ended).
  if [[ -n "$app_pid" ]]; then kill "$app_pid" 2>/dev/null || true; fi
  if [[ ${WINEPREFIX:-} == "$work"/* ]]; then wineserver -k 2>/dev/null || true; fi
  if [[ -n "$stack_pid" ]]; then
    kill "$stack_pid" 2>/dev/null || true
    wait "$stack_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
shot() { import -window root "$artifacts/$1.png" 2>/dev/null || true; }

old_version=$(version_of "$old_setup")
new_version=$(version_of "$new_setup")
[[ "$old_version" != "$new_version" ]] || fail "both installers are version $old_version"

# start_stack INSTALLER LOG: the sample stack publishing the newer version
# with INSTALLER; stop_stack ends it.
start_stack() {
  if stack_up; then
    fail "something already answers on 127.0.0.1:8984: this test runs its own sample stack"
  fi
  "$here/../../scripts/sample-stack" --publish-version "$new_version" --installer "$1" \
    >"$artifacts/$2" 2>&1 &
  stack_pid=$!
}
wait_stack() {
  for _ in $(seq 1 180); do
    grep -q '^ready' "$artifacts/$1" && break
    kill -0 "$stack_pid" 2>/dev/null || break
    sleep 1
  done
  grep -q '^ready' "$artifacts/$1" || fail "the sample stack did not start (see $1)"
}
stop_stack() {
  kill "$stack_pid" 2>/dev/null || true
  wait "$stack_pid" 2>/dev/null || true
  stack_pid=""
}

# start_app LOG: the installed program, up to its update screen (sets
# app_pid, window and full, its size).
start_app() {
  "$wine" "$install_dir/orvet.exe" >"$artifacts/$1" 2>&1 &
  app_pid=$!
  window=""
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --name "^Orvet - " 2>/dev/null | head -n 1 || true)
    [[ -n "$window" ]] && break
    kill -0 "$app_pid" 2>/dev/null || fail "orvet.exe ended before showing its window (see $1)"
    sleep 0.2
  done
  [[ -n "$window" ]] || fail "orvet.exe showed no window"
  # The update screen fills the full-size window once the check is done.
  sleep 4
  full=$(geometry)
}
geometry() { xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry/ {print $2}'; }
# press_download: Return on the focused download button.
press_download() {
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowactivate "$window" 2>/dev/null || true
  xdotool key --window "$window" Return
}
# wait_shrink SECONDS: prints the window's new size once it changes.
wait_shrink() {
  local size
  for _ in $(seq 1 $(($1 * 5))); do
    size=$(geometry)
    if [[ -n "$size" && "$size" != "$full" ]]; then
      echo "$size"
      return 0
    fi
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# The newer installer signed by another publisher: refused.
other="$work/other"
mkdir -p "$other"
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 30 -subj "/CN=Orvet Other Publisher" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$other/key.pem" -out "$other/cert.pem" 2>/dev/null
osslsigncode remove-signature -in "$new_setup" -out "$other/unsigned.exe" >/dev/null
osslsigncode sign -certs "$other/cert.pem" -key "$other/key.pem" -h sha256 \
  -in "$other/unsigned.exe" -out "$other/update.exe" >/dev/null
start_stack "$other/update.exe" stack-refused.log

# --- The older version installed, with the user's .env, while the stack starts.
make_wine_prefix "$work/prefix"
"$wine" "$old_setup" /S >"$artifacts/install.log" 2>&1 || fail "the installation of $old_version failed"
wineserver -w
install_dir="$(unix_path_of LOCALAPPDATA)/Programs/Orvet"
[[ -f "$install_dir/orvet.exe" ]] || fail "$old_version is not installed in $install_dir"
[[ "$(version_of "$install_dir/orvet.exe")" == "$old_version" ]] ||
  fail "the installed program is not version $old_version"
mkdir -p "$(unix_path_of LOCALAPPDATA)/orvet"
install -m 600 "$sample_env" "$(unix_path_of LOCALAPPDATA)/orvet/.env"

# --- Another publisher's installer: downloaded, refused, not run.
wait_stack stack-refused.log
start_app orvet-refused.log
press_download
# The failure message shows for 3 s: read the window until it does.
if command -v tesseract >/dev/null; then
  said=""
  for _ in $(seq 1 40); do
    import -window "$window" "$artifacts/0-refused.png" 2>/dev/null || true
    convert "$artifacts/0-refused.png" -resize 200% -colorspace Gray "$work/ocr.png" 2>/dev/null || true
    if tesseract "$work/ocr.png" - -l fra 2>/dev/null | tee "$artifacts/0-refused.txt" |
         grep -qiE "chargement .chou"; then
      said=1
      break
    fi
    sleep 0.2
  done
  [[ -n "$said" ]] || fail "no failure message after downloading an installer of another publisher (see 0-refused.*)"
else
  echo "note: no tesseract: the failure message is not read" >&2
fi
if size=$(wait_shrink 5); then
  fail "the window shrank to $size for an installer of another publisher"
fi
kill -0 "$app_pid" 2>/dev/null || fail "orvet.exe ended after refusing an installer of another publisher"
[[ "$(version_of "$install_dir/orvet.exe")" == "$old_version" ]] ||
  fail "an installer of another publisher was run"
echo "ok: an installer signed by another publisher is refused"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
wineserver -k 2>/dev/null || true
wineserver -w
stop_stack

# --- The publisher's own installer: the update goes through.
start_stack "$new_setup" stack.log
wait_stack stack.log
curl -fsS http://127.0.0.1:8984/latest.json >"$artifacts/latest.json" || fail "no /latest.json"
start_app orvet.log
shot 1-update-screen
echo "window $window at $full"
press_download
# Downloaded and verified: the window shrinks to the compact square.
compact=$(wait_shrink 30) || compact=""
sleep 0.5
shot 2-compact
[[ -n "$compact" ]] || fail "the window never shrank after the download was asked for (see orvet.log and 1-update-screen.png)"
echo "window shrank to $compact"

# The installer runs silently and ends; the program waits for it, then ends.
registered_version() {
  "$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvet' /v DisplayVersion 2>/dev/null
}
installed=""
for _ in $(seq 1 300); do
  # The version that the installer registers last.
  if [[ "$(version_of "$install_dir/orvet.exe" 2>/dev/null)" == "$new_version" ]] &&
     registered_version | grep -q "$new_version"; then
    installed=1
    break
  fi
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.5
done
shot 3-after-install
# What the installer left, the files of the older version that were in use
# renamed aside among them.
(cd "$install_dir" && find . -type f | sort) >"$artifacts/installed-files.txt" 2>/dev/null || true
status=""
for _ in $(seq 1 60); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
    break
  fi
  sleep 0.5
done
[[ -n "$installed" ]] || fail "the installed program never became version $new_version"
[[ -n "$status" ]] ||
  fail "the installer of $new_version has ended but orvet.exe is still running 30 s later: it does not end after the installer"
[[ "$status" -eq 0 ]] || fail "orvet.exe ended with code $status, not 0"
wineserver -w

version=$(version_of "$install_dir/orvet.exe")
[[ "$version" == "$new_version" ]] || fail "the installed program is version $version"
registered_version | grep -q "$new_version" || fail "the registered version is not $new_version"

# The files of the older version that the running program held were renamed
# aside; the next session opening removes them (RunOnce), done here by hand.
if grep -q 'orvet-old$' "$artifacts/installed-files.txt"; then
  cleanup_command=$("$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce' \
                      /v OrvetCleanup 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
  [[ -n "$cleanup_command" ]] || fail "files were left aside and nothing removes them"
  program=${cleanup_command#\"}
  program=${program%%\"*}
  set -f
  # shellcheck disable=SC2086 # the registered arguments, split as Windows would
  "$wine" "$program" ${cleanup_command#\"$program\"} >/dev/null 2>&1 || true
  set +f
  wineserver -w
  left=$(find "$install_dir" -name '*.orvet-old' | head -n 3)
  [[ -z "$left" ]] || fail "the clean-up left $left"
fi
echo "ok: $old_version updated itself to $new_version and ended with code 0 (screenshots in $artifacts)"
