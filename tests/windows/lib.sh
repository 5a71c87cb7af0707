# Helpers of the Windows installer tests, sourced by each:
#   source "$(dirname "$0")/lib.sh"
# A fresh wine prefix of the test's own, and the paths of the user's folders.

wine=${WINE:-/usr/lib/wine/wine64}
[[ -x "$wine" ]] || wine=$(command -v wine64 || command -v wine)

# make_wine_prefix DIR: a new wine prefix in DIR (sans-serif fonts as in the
# other Windows tests), exported. No DLL folder on wine's PATH: the installed
# program must find everything in its own folder.
make_wine_prefix() {
  WINE=$wine "$(dirname "${BASH_SOURCE[0]}")/wine-prefix" "$1" || return 1
  export WINEPREFIX=$1 WINEDEBUG=-all
  unset WINEPATH
}

# unix_path_of VARIABLE: the Unix path of a Windows folder variable
# (LOCALAPPDATA, APPDATA, TEMP) in the current prefix.
unix_path_of() {
  local win
  win=$("$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')
  winepath -u "$win" 2>/dev/null
}

# has_key KEY [VALUE]: true when the registry of the prefix holds KEY (and
# its value VALUE).
has_key() {
  if [[ -n "${2:-}" ]]; then
    "$wine" reg query "$1" /v "$2" >/dev/null 2>&1
  else
    "$wine" reg query "$1" >/dev/null 2>&1
  fi
}

# stack_up: true when the sample stack's portal answers on loopback.
stack_up() {
  curl -fs -o /dev/null --max-time 5 http://127.0.0.1:8984/latest.json
}

# signer_of FILE: the subject of the certificate that signed FILE
# (Authenticode), empty when it carries no signature.
signer_of() {
  # The verdict on the chain does not matter here: only who signed.
  { osslsigncode verify -in "$1" 2>/dev/null || true; } |
    awk '/Signer #0:/ { getline; sub(/^[ \t]*Subject: /, ""); print; exit }'
}

# version_of FILE: the product version of a Windows program, without the
# build number that may follow a "+".
version_of() {
  local v
  v=$(python3 "$(dirname "${BASH_SOURCE[0]}")/pe_version.py" "$1") || return 1
  echo "${v%%+*}"
}
