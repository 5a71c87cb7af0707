#!/usr/bin/env bash
# The Debian package made from this build: its files, its dependencies
# (resolved by apt without installing), and the packaged executable started
# from a scratch root under a virtual X server until its window shows.
#   package.sh BUILD_DIR SAMPLE_ENV ARTIFACTS
set -euo pipefail

build_dir=$1
sample_env=$2
artifacts=$3
mkdir -p "$artifacts"

source "$(dirname "$0")/lib.sh"
run_in_xvfb "$0" "$@"

work=$(mktemp -d)
pid=""
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "$1" >&2; exit 1; }

(cd "$build_dir" && cpack -G DEB -B "$work/out" >"$artifacts/cpack.log" 2>&1) ||
  { cat "$artifacts/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/orvet_*_*.deb)
cp "$deb" "$artifacts/"

# Its files.
dpkg-deb --contents "$deb" >"$artifacts/contents.txt"
for path in ./usr/bin/orvet ./usr/share/applications/orvet.desktop \
            ./usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/orvet.png; do
  grep -q " $path\$" "$artifacts/contents.txt" || fail "the package lacks $path"
done

# Its dependencies: the Qt libraries found by dpkg-shlibdeps and the QML
# modules loaded at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6quick6 libqt6quickcontrols2-6 qml6-module-qtquick-controls qt6-qpa-plugins; do
  [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package: $depends"
done
if command -v apt-get >/dev/null; then
  apt-get install --simulate -q "$deb" >"$artifacts/apt-simulate.txt" 2>&1 ||
    { cat "$artifacts/apt-simulate.txt" >&2; fail "apt cannot install the package"; }
  grep -q "^Inst orvet" "$artifacts/apt-simulate.txt" || fail "apt would not install orvet"
fi

# Unpacked into a scratch root: a valid menu entry, and the executable starts.
dpkg -x "$deb" "$work/root"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/orvet.desktop"
fi
home="$work/home"
mkdir -p "$home/config/orvet"
install -m 600 "$sample_env" "$home/config/orvet/.env"
XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" HOME="$home" \
  "$work/root/usr/bin/orvet" >"$artifacts/orvet.log" 2>&1 &
pid=$!
window=$(window_of "$pid")
[[ -n "$window" ]] || { cat "$artifacts/orvet.log" >&2; fail "the packaged executable showed no window"; }
# Sized by the program itself once it runs: the full-size screen.
sized=""
wait_size "$window" 1280x800 && sized=1
sleep 1
import -window root "$artifacts/started.png" || true
[[ -n "$sized" ]] || fail "the packaged executable never sized its window"
echo "ok: $(basename "$deb") holds its files, resolves its dependencies and starts"
