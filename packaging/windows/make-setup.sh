#!/usr/bin/env bash
# Makes the signed Windows installer from a cross build (see
# scripts/lib/windows-sdk.sh) in which orvet.exe is built:
#   make-setup.sh BUILD_DIR OUT_DIR [--version V]
# Deploys orvet.exe with the SDK's libraries, plugins and QML modules into
# OUT_DIR/orvet-<version>/, signs orvet.exe, and writes the signed
# OUT_DIR/orvet-<version>-setup.exe (its path is the last line printed).
#
# --version V makes the installer of another version from the same build:
# orvet.exe is linked again with a version resource of V (nothing else is
# compiled), e.g. to publish a newer version to a test update server.
#
# Signing, first found wins:
#   ORVET_SIGNING_CERT, ORVET_SIGNING_KEY: the publisher's certificate (PEM,
#     followed by its chain) and private key; ORVET_SIGNING_PASS_FILE: a file
#     holding the key's password; ORVET_SIGNING_TIMESTAMP_URL: an RFC 3161
#     timestamp server. Environment variables, or CMake cache variables of
#     the same names in BUILD_DIR (scripts/package -DORVET_SIGNING_CERT=...).
#   Otherwise a demo CA and a demo publisher certificate, made once in
#   BUILD_DIR/signing (only for the default publisher identity).
# The certificate's subject must carry the build's ORVET_PUBLISHER_IDENTITY:
# the program refuses updates signed by anyone else.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir=$(cd "${1:?make-setup.sh BUILD_DIR OUT_DIR [--version V]}" && pwd)
out_dir=${2:?make-setup.sh BUILD_DIR OUT_DIR [--version V]}
shift 2
version=""
while (($#)); do
  case "$1" in
    --version) version=${2:?--version V}; shift 2 ;;
    *) echo "make-setup.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)

say() { echo "make-setup: $*" >&2; }
fail() { echo "make-setup: $*" >&2; exit 1; }
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt" | head -n 1; }

for tool in makensis osslsigncode openssl convert x86_64-w64-mingw32-strip x86_64-w64-mingw32-windres; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps installs it)"
done
[[ -f "$build_dir/orvet.exe" ]] || fail "no orvet.exe in $build_dir: build the target orvet first"
prefix=$(cache QT_MINGW_PREFIX)
[[ -d "$prefix/bin" ]] || fail "$build_dir is not a cross build with the Windows SDK (no QT_MINGW_PREFIX)"
src_dir=$(cache CMAKE_HOME_DIRECTORY)
built_version=$(cache CMAKE_PROJECT_VERSION)
version=${version:-$built_version}
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "the version must be MAJOR.MINOR.PATCH: $version"
identity=$(cache ORVET_PUBLISHER_IDENTITY)

# --- The executable, linked again when another version is asked for.
exe="$build_dir/orvet.exe"
if [[ "$version" != "$built_version" ]]; then
  relink="$out_dir/relink-$version"
  rm -rf "$relink"
  mkdir -p "$relink"
  IFS=. read -r major minor patch <<<"$version"
  sed -e "s/@PROJECT_VERSION_MAJOR@/$major/g" -e "s/@PROJECT_VERSION_MINOR@/$minor/g" \
      -e "s/@PROJECT_VERSION_PATCH@/$patch/g" -e "s/@PROJECT_VERSION@/$version/g" \
      -e "s/@ORVET_PRODUCT_VERSION@/$version/g" "$src_dir/cmake/orvet.rc.in" >"$relink/orvet.rc"
  x86_64-w64-mingw32-windres -O coff "$relink/orvet.rc" "$relink/orvet.rc.res"
  res="src/CMakeFiles/orvet.dir/__/generated/orvet.rc.res"
  link=$(ninja -C "$build_dir" -t commands orvet | tail -n 1)
  [[ "$link" == *" $res "* && "$link" == *" -o orvet.exe "* ]] ||
    fail "cannot find the link command of orvet.exe in $build_dir"
  link=${link//" $res "/" $relink/orvet.rc.res "}
  link=${link//" -o orvet.exe "/" -o $relink/orvet.exe "}
  link=${link//"--out-implib,src/liborvet.dll.a"/"--out-implib,$relink/liborvet.dll.a"}
  (cd "$build_dir" && bash -c "$link") || fail "linking orvet.exe $version failed"
  exe="$relink/orvet.exe"
  say "orvet.exe linked again with the version resource of $version"
fi

# --- The signing identity.
setting() { local v=${!1:-}; [[ -n "$v" ]] || v=$(cache "$1"); echo "$v"; }
cert=$(setting ORVET_SIGNING_CERT)
key=$(setting ORVET_SIGNING_KEY)
pass_file=$(setting ORVET_SIGNING_PASS_FILE)
timestamp=$(setting ORVET_SIGNING_TIMESTAMP_URL)
if [[ -n "$cert" || -n "$key" ]]; then
  [[ -f "$cert" && -f "$key" ]] || fail "ORVET_SIGNING_CERT and ORVET_SIGNING_KEY must both name files"
  say "signing with $cert"
else
  [[ "$identity" == "CN=Orvet Demo Publisher" ]] ||
    fail "the publisher identity is \"$identity\": give its certificate (ORVET_SIGNING_CERT, ORVET_SIGNING_KEY)"
  demo="$build_dir/signing"
  if [[ ! -f "$demo/publisher-chain.pem" ]]; then
    rm -rf "$demo"
    mkdir -p "$demo"
    # RSA: wine's signature check refuses ECDSA.
    openssl req -x509 -newkey rsa:3072 -nodes -sha256 -days 3650 -subj "/CN=Orvet Demo CA" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
      -keyout "$demo/demo-ca.key" -out "$demo/demo-ca.pem" 2>/dev/null
    openssl req -newkey rsa:3072 -nodes -sha256 -subj "/CN=Orvet Demo Publisher" \
      -keyout "$demo/publisher.key" -out "$demo/publisher.csr" 2>/dev/null
    printf '%s\n' "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
      "extendedKeyUsage=codeSigning" >"$demo/publisher.ext"
    openssl x509 -req -in "$demo/publisher.csr" -CA "$demo/demo-ca.pem" -CAkey "$demo/demo-ca.key" \
      -CAcreateserial -sha256 -days 1095 -extfile "$demo/publisher.ext" -out "$demo/publisher.pem" 2>/dev/null
    cat "$demo/publisher.pem" "$demo/demo-ca.pem" >"$demo/publisher-chain.pem"
    say "made a demo CA and the demo publisher \"CN=Orvet Demo Publisher\" in $demo"
  fi
  say "signing with the DEMO publisher of $demo (trusted by no Windows machine unless" \
      "$demo/demo-ca.pem is added to its root store; an organisation gives its own certificate)"
  cert="$demo/publisher-chain.pem"
  key="$demo/publisher.key"
  pass_file=""
fi
subject=$(openssl x509 -in "$cert" -noout -subject -nameopt RFC2253 | sed 's/^subject=//')
IFS=, read -ra wanted <<<"$identity"
for part in "${wanted[@]}"; do
  part=$(sed -E 's/^ +| +$//g; s/ *= */=/' <<<"$part")
  [[ ",$subject," == *",$part,"* ]] ||
    fail "the certificate's subject \"$subject\" lacks \"$part\" of the publisher identity \"$identity\""
done
export ORVET_SIGN_CERT="$cert" ORVET_SIGN_KEY="$key" ORVET_SIGN_PASS_FILE="$pass_file" \
       ORVET_SIGN_TIMESTAMP_URL="$timestamp"

# --- The deployed folder: what Windows users get, without the test modules.
app="$out_dir/orvet-$version"
rm -rf "$app"
python3 "$here/deploy-mingw.py" --prefix "$prefix" --dest "$app" --qml "$exe" >/dev/null
rm -rf "$app/qml/QtTest" "$app/Qt6QuickTest.dll" "$app/Qt6Test.dll"
x86_64-w64-mingw32-strip --strip-unneeded "$app/orvet.exe"
"$here/sign.sh" "$app/orvet.exe"

icons="$src_dir/cmake/desktop/icons"
convert "$icons/orvet-16.png" "$icons/orvet-24.png" "$icons/orvet-32.png" "$icons/orvet-48.png" \
  "$icons/orvet-64.png" "$icons/orvet-256.png" "$out_dir/orvet.ico"

# The mascot on the wizard's first and last pages (164 x 314, BMP 3).
convert -size 164x314 xc:white \( "$src_dir/src/assets/mascotte.png" -resize 140x280 \) \
  -gravity center -composite -type TrueColor BMP3:"$out_dir/wizard.bmp"

# --- The installer, its uninstaller signed too.
setup="$out_dir/orvet-$version-setup.exe"
rm -f "$setup"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DAPPDIR="$app" -DOUTFILE="$setup" \
  -DICON="$out_dir/orvet.ico" -DWIZARD_BITMAP="$out_dir/wizard.bmp" -DSIGN="$here/sign.sh" "$here/orvet.nsi" >&2
"$here/sign.sh" "$setup"
say "$(basename "$setup"): $(stat -c %s "$setup") bytes, signed by \"$subject\""
echo "$setup"
