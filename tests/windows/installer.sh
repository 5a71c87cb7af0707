#!/usr/bin/env bash
# The signed Windows installer under wine, in a fresh prefix of its own:
# a silent install, the installed orvet.exe searching the sample stack, and
# a silent uninstall that leaves only the user's settings.
#   installer.sh SETUP.exe SAMPLE_ENV ARTIFACTS
# The sample stack must answer on 127.0.0.1:8983/8984.
set -euo pipefail

setup=$(realpath "${1:?installer.sh SETUP.exe SAMPLE_ENV ARTIFACTS}")
sample_env=$(realpath "${2:?}")
artifacts=${3:?}
mkdir -p "$artifacts"
artifacts=$(realpath "$artifacts")
source "$(dirname "$0")/lib.sh"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

work=$(mktemp -d)
# Only the wine server of this test's own prefix is stopped.
trap 'if [[ ${WINEPREFIX:-} == "$work"/* ]]; then wineserver -k 2>/dev/null || true; fi; rm -rf "$work"' EXIT
failures=0
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}
absent() { ! "$@"; }

stack_up || { echo "the sample stack does not answer on 127.0.0.1:8984" >&2; exit 1; }
make_wine_prefix "$work/prefix"
local_app_data=$(unix_path_of LOCALAPPDATA)
start_menu="$(unix_path_of APPDATA)/Microsoft/Windows/Start Menu/Programs"
install_dir="$local_app_data/Programs/Orvet"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvet'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
settings_key='HKCU\Software\orvet\orvet'

# --- Silent install.
"$wine" "$setup" /S >"$artifacts/install.log" 2>&1 || { echo "the installer failed: $?" >&2; exit 1; }
wineserver -w
(cd "$install_dir" 2>/dev/null && find . -type f | sort) >"$artifacts/installed-files.txt" || true
check "orvet.exe is installed in %LOCALAPPDATA%\\Programs\\Orvet" test -f "$install_dir/orvet.exe"
check "the uninstaller is installed" test -f "$install_dir/uninstall.exe"
check "no test module is installed" absent test -e "$install_dir/qml/QtTest"
signer=$(signer_of "$setup")
check "the setup is signed ($signer)" test -n "$signer"
for program in orvet.exe uninstall.exe; do
  check "$program is signed by the setup's signer" test "$(signer_of "$install_dir/$program")" == "$signer"
done
check "the Start-menu entry exists" test -f "$start_menu/Orvet.lnk"
check "the uninstaller is registered for the user" has_key "$uninstall_key" UninstallString
"$wine" reg query "$uninstall_key" >"$artifacts/uninstall-key.txt" 2>&1 || true
check "the registered version is the setup's" grep -q "DisplayVersion.*$(version_of "$setup")" "$artifacts/uninstall-key.txt"

# --- The installed program searches the sample stack, with the user's .env.
mkdir -p "$local_app_data/orvet"
install -m 600 "$sample_env" "$local_app_data/orvet/.env"
status=0
"$wine" "$install_dir/orvet.exe" search "congés" >"$artifacts/search.json" 2>"$artifacts/search.err" || status=$?
wineserver -w
check "orvet.exe search \"congés\" exits 0 (got $status)" test "$status" -eq 0
found=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d["response"]["numFound"] if "response" in d else d.get("numFound", 0))' \
        "$artifacts/search.json" 2>/dev/null || echo 0)
check "the search finds hits (numFound = $found)" test "$found" -gt 0

# The user's settings and the start with the session, as the program writes them.
"$wine" reg add "$settings_key" /v widthFullSize /t REG_SZ /d 900 /f >/dev/null 2>&1
"$wine" reg add "$run_key" /v Orvet /t REG_SZ /d "\"$("$wine" winepath -w "$install_dir/orvet.exe" 2>/dev/null | tr -d '\r')\"" /f >/dev/null 2>&1
check "the start with the session is set" has_key "$run_key" Orvet

# --- Silent uninstall: the uninstaller runs again from a copy, so wait for
# every process of the prefix.
"$wine" "$install_dir/uninstall.exe" /S >"$artifacts/uninstall.log" 2>&1 || true
wineserver -w
check "no file is left in the install folder" \
  test -z "$(find "$install_dir" -type f 2>/dev/null | head -n 1)"
check "the Start-menu entry is gone" absent test -e "$start_menu/Orvet.lnk"
check "the uninstall key is gone" absent has_key "$uninstall_key"
check "the start with the session is gone" absent has_key "$run_key" Orvet
check "the user's .env stays" test -f "$local_app_data/orvet/.env"
check "the user's preferences stay" has_key "$settings_key" widthFullSize

if ((failures)); then
  echo "$failures check(s) failed; logs in $artifacts" >&2
  exit 1
fi
echo "ok: silent install, search and uninstall of $(basename "$setup")"
