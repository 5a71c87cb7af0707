# Finding, unpacking and using the Windows SDK (Qt and the other libraries
# cross-built for 64-bit Windows with mingw-w64). Sourced by the scripts:
#   source scripts/lib/windows-sdk.sh
#
# The SDK is ORVET_WINDOWS_SDK when set (a .tar.xz or an unpacked folder),
# else the tarball in ../shared/windows-sdk beside the checkout.

windows_sdk_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The SDK tarball or folder, or nothing (and a message saying where it
# looked) when there is none.
windows_sdk_source() {
  local candidates=()
  if [[ -n ${ORVET_WINDOWS_SDK:-} ]]; then
    candidates=("$ORVET_WINDOWS_SDK")
  else
    candidates=("$windows_sdk_root"/../shared/windows-sdk/orvet-mingw-sdk-*.tar.xz)
  fi
  local c
  for c in "${candidates[@]}"; do
    if [[ -f $c || -d $c/share/orvet-sdk ]]; then
      (cd "$(dirname "$c")" && echo "$PWD/$(basename "$c")")
      return 0
    fi
  done
  if [[ -n ${ORVET_WINDOWS_SDK:-} ]]; then
    echo "no Windows SDK at ORVET_WINDOWS_SDK=$ORVET_WINDOWS_SDK" >&2
  else
    echo "no Windows SDK: looked for $(cd "$windows_sdk_root/.." && pwd)/shared/windows-sdk/orvet-mingw-sdk-*.tar.xz (set ORVET_WINDOWS_SDK to a tarball or an unpacked SDK)" >&2
  fi
  return 1
}

# The SDK's prefix, ready to use: an unpacked folder as it is, a tarball
# unpacked once into BUILD_DIR/sdk (again when the tarball changes).
#   windows_sdk_prefix BUILD_DIR
windows_sdk_prefix() {
  local build_dir=$1 source
  source=$(windows_sdk_source) || return 1
  if [[ -d $source ]]; then
    echo "$source"
    return 0
  fi
  # Absolute: CMake finds nothing in a relative QT_MINGW_PREFIX.
  local dest stamp
  mkdir -p "$build_dir" || return 1
  dest=$(cd "$build_dir" && pwd)/sdk
  stamp="$(stat -c '%s %Y' "$source") $source"
  if [[ ! -f $dest/.unpacked || $(cat "$dest/.unpacked") != "$stamp" ]]; then
    echo "windows-sdk: unpacking $source into $dest" >&2
    rm -rf "$dest"
    mkdir -p "$dest"
    tar -xJf "$source" -C "$dest" || return 1
    echo "$stamp" >"$dest/.unpacked"
  fi
  local prefix
  prefix=$(find "$dest" -mindepth 2 -maxdepth 3 -path '*/share/orvet-sdk' -type d | head -n 1)
  [[ -n $prefix ]] || { echo "windows-sdk: $source holds no SDK" >&2; return 1; }
  dirname "$(dirname "$prefix")"
}

# Configures a Windows build of SOURCE_DIR in BUILD_DIR with the SDK.
#   windows_configure SOURCE_DIR BUILD_DIR [CMAKE_ARGS...]
windows_configure() {
  local source_dir=$1 build_dir=$2 prefix
  shift 2
  prefix=$(windows_sdk_prefix "$build_dir") || return 1
  # A build folder configured with another SDK keeps that SDK's packages in
  # its cache: configure it afresh.
  local cached=""
  [[ -f $build_dir/CMakeCache.txt ]] &&
    cached=$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
  if [[ -n $cached && $cached != "$prefix"/* ]]; then
    echo "windows-sdk: $build_dir was configured with $cached: configuring it afresh" >&2
    rm -rf "$build_dir/CMakeCache.txt" "$build_dir/CMakeFiles"
  fi
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/share/orvet-sdk/mingw-posix.cmake" \
    -DQT_MINGW_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "$@"
}
