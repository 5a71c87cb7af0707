# Helpers of the scripts that run Windows programs under wine, sourced:
#   source tests/windows/wine-lib.sh

wine_lib_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Reads ENV_FILE (written by CMake into a Windows build folder: WINE, the base
# WINEPREFIX and WINEPATH), makes the base prefix if needed, then gives this
# run a prefix of its own: a copy of the base, its files hard-linked, its
# registry copied (wine rewrites a registry file by replacing it, never in
# place). Each run thus has its own registry and its own wine server, which
# wine_end_prefix stops before removing the copy.
#   wine_scratch_prefix ENV_FILE
wine_scratch_prefix() {
  # shellcheck source=/dev/null
  source "$1"
  "$wine_lib_dir/wine-prefix" "$WINEPREFIX" || return 1
  local base=$WINEPREFIX
  wine_scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvet-wine.XXXXXX")
  cp -al "$base/." "$wine_scratch/" || return 1
  local reg
  for reg in "$base"/*.reg; do
    cp --remove-destination "$reg" "$wine_scratch/$(basename "$reg")"
  done
  rm -f "$wine_scratch/wineserver"
  export WINE WINEPATH WINEPREFIX=$wine_scratch WINEDEBUG=-all
  # wine hands no QT_* variable to a Windows program: give them as WINEQT_*.
  local name value
  while IFS='=' read -r name value; do
    [[ $name == QT_* ]] && export "WINE$name=$value"
  done < <(env)
  export WINEQT_FORCE_STDERR_LOGGING=1
}

# Stops the run's wine server and removes its prefix.
wine_end_prefix() {
  [[ -n ${wine_scratch:-} && -d $wine_scratch ]] || return 0
  WINEPREFIX=$wine_scratch wineserver -k 2>/dev/null || true
  WINEPREFIX=$wine_scratch wineserver -w 2>/dev/null || true
  rm -rf "$wine_scratch"
}

# The Windows form of a Linux path (wine maps / to drive Z:).
wine_path_of() {
  echo "Z:${1//\//\\}"
}

# The per-user folder of the local application data in the run's prefix
# (%LOCALAPPDATA%).
wine_local_app_data() {
  echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local"
}
