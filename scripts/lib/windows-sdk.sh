# Finding the Windows SDK (Qt and the libraries cross-built for 64-bit Windows
# with mingw-w64) and configuring a cross build with it. Sourced:
#   source scripts/lib/windows-sdk.sh
#   prefix=$(windows_sdk_prefix build-win) || exit 1
#   windows_configure . build-win -DCMAKE_BUILD_TYPE=Release
#
# Where the SDK is: ORVET_WINDOWS_SDK (a tarball orvet-mingw-sdk-*.tar.xz, a
# folder holding one, or an unpacked SDK), else ../shared/windows-sdk beside
# the checkout. A tarball is unpacked once into <build-dir>/windows-sdk.

_windows_sdk_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# True when $1 is an unpacked SDK.
_windows_sdk_is_prefix() {
  [[ -f "$1/share/orvet-sdk/mingw-posix.cmake" && -f "$1/bin/Qt6Core.dll" ]]
}

# The places looked at, in order, one a line.
windows_sdk_places() {
  if [[ -n "${ORVET_WINDOWS_SDK:-}" ]]; then
    echo "$ORVET_WINDOWS_SDK"
  else
    echo "$(cd "$_windows_sdk_root/.." && pwd)/shared/windows-sdk"
  fi
}

# windows_sdk_prefix BUILD_DIR: prints the absolute path of the unpacked SDK,
# unpacking a tarball into BUILD_DIR/windows-sdk the first time. Fails with a
# message on standard error naming where it looked.
windows_sdk_prefix() {
  local build_dir=${1:?windows_sdk_prefix BUILD_DIR}
  local place tarball="" dir
  place=$(windows_sdk_places)
  if [[ -d "$place" ]]; then
    if _windows_sdk_is_prefix "$place"; then
      (cd "$place" && pwd)
      return 0
    fi
    for dir in "$place"/orvet-mingw-sdk-*/; do
      if [[ -d "$dir" ]] && _windows_sdk_is_prefix "$dir"; then
        (cd "$dir" && pwd)
        return 0
      fi
    done
    tarball=$(ls -1 "$place"/orvet-mingw-sdk-*.tar.xz 2>/dev/null | sort | tail -n 1 || true)
  elif [[ -f "$place" ]]; then
    tarball=$place
  fi
  if [[ -z "$tarball" ]]; then
    echo "no Windows SDK found: looked in $place" \
         "(set ORVET_WINDOWS_SDK to the SDK's tarball or folder)" >&2
    return 1
  fi

  # Unpacked once; a newer or another tarball is unpacked again.
  mkdir -p "$build_dir"
  local target stamp want
  target="$(cd "$build_dir" && pwd)/windows-sdk"
  stamp="$target/.unpacked-from"
  want="$(cd "$(dirname "$tarball")" && pwd)/$(basename "$tarball") $(stat -c '%s %Y' "$tarball")"
  if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$want" ]]; then
    echo "unpacking the Windows SDK $tarball into $target" >&2
    rm -rf "$target"
    mkdir -p "$target"
    tar -xJf "$tarball" -C "$target" || { rm -rf "$target"; return 1; }
    echo "$want" >"$stamp"
  fi
  for dir in "$target"/orvet-mingw-sdk-*/ "$target"/; do
    if _windows_sdk_is_prefix "$dir"; then
      (cd "$dir" && pwd)
      return 0
    fi
  done
  echo "the tarball $tarball holds no Windows SDK" >&2
  return 1
}

# windows_configure SRC BUILD_DIR [CMAKE ARGS...]: configures a cross build of
# SRC in BUILD_DIR with the SDK (Ninja, Release unless the arguments say
# otherwise; tests run under wine when wine64 is there).
windows_configure() {
  local src=${1:?windows_configure SRC BUILD_DIR [cmake args]} build_dir=${2:?}
  shift 2
  local prefix emulator=()
  prefix=$(windows_sdk_prefix "$build_dir") || return 1
  # A build folder configured with another SDK keeps that SDK's packages in
  # its cache: start its configuration afresh.
  local cached=""
  [[ -f "$build_dir/CMakeCache.txt" ]] &&
    cached=$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
  if [[ -n "$cached" && "$cached" != "$prefix/"* ]]; then
    echo "$build_dir was configured with the SDK of $cached: configuring it again for $prefix" >&2
    rm -rf "$build_dir/CMakeCache.txt" "$build_dir/CMakeFiles"
  fi
  if [[ -x /usr/lib/wine/wine64 ]]; then
    emulator=(-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64)
  fi
  cmake -S "$src" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/share/orvet-sdk/mingw-posix.cmake" \
    -DQT_MINGW_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${emulator[@]}" "$@"
}
