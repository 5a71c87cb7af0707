#!/usr/bin/env bash
# Makes a throwaway code-signing PKI and a set of small Windows programs signed
# (or mis-signed) with it, for the installer signature tests and the update
# demo. Everything lands in OUT_DIR; run it again to start afresh.
#
#   make_signing_fixtures.sh OUT_DIR [PUBLISHER_CN]
#
# OUT_DIR/ca.pem            the root CA to trust
# OUT_DIR/publisher.txt     the publisher identity ("CN=...")
# OUT_DIR/signed.exe        signed by the publisher (SHA-256)
# OUT_DIR/unsigned.exe      no signature
# OUT_DIR/tampered.exe      signed, then one byte of its code changed
# OUT_DIR/appended.exe      signed, then bytes added after the signature
# OUT_DIR/truncated.exe     signed, then cut short
# OUT_DIR/other.exe         signed by another publisher of the same CA, carrying
#                           the publisher's certificate too
# OUT_DIR/selfsigned.exe    signed by a self-signed certificate with the publisher's name
# OUT_DIR/expired.exe       signed by the publisher's name with an expired certificate
# OUT_DIR/untrusted.exe     signed by the publisher's name under another root
# OUT_DIR/rsa/              the same set with RSA-2048 keys (the others are
#                           ECDSA P-256): wine's WinVerifyTrust refuses every
#                           ECDSA signature, so the tests run under wine use these
set -euo pipefail

out="${1:?usage: make_signing_fixtures.sh OUT_DIR [PUBLISHER_CN]}"
publisher_cn="${2:-Orvet Test Publisher}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# make_set DIR ALGORITHM: the whole set, with keys of ALGORITHM (ec or rsa).
# (Its steps stay at the left margin, for the here-documents.)
make_set() (
  local algorithm="$2"
  mkdir -p "$1"
  cd "$1"

# Certificate profiles.
cat >ext.cnf <<'CNF'
[ca]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash

[signer]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
CNF

# `openssl ca` lets us choose validity dates in the past.
cat >ca.cnf <<'CNF'
[ca]
default_ca = demo
[demo]
dir = .
database = index.txt
new_certs_dir = issued
serial = serial
default_md = sha256
policy = any
copy_extensions = none
unique_subject = no
[any]
commonName = supplied
CNF
: >index.txt
mkdir -p issued
echo 1000 >serial

key() {
  if [[ "$algorithm" == rsa ]]; then
    openssl genpkey -quiet -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$1" 2>/dev/null \
      || openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$1"
  else
    openssl genpkey -quiet -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null \
      || openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1"
  fi
}

root_ca() { # name cn
  key "$1.key"
  openssl req -new -x509 -key "$1.key" -subj "/CN=$2" -days 30 -sha256 \
    -extensions ca -config <(cat ext.cnf; printf '[req]\ndistinguished_name=dn\n[dn]\n') -out "$1.pem"
}

leaf() { # name cn issuer [start end]
  key "$1.key"
  openssl req -new -key "$1.key" -subj "/CN=$2" -out "$1.csr"
  if [[ $# -ge 5 ]]; then
    openssl ca -batch -config ca.cnf -cert "$3.pem" -keyfile "$3.key" -in "$1.csr" -out "$1.pem" \
      -startdate "$4" -enddate "$5" -extfile ext.cnf -extensions signer -notext 2>/dev/null
  else
    openssl ca -batch -config ca.cnf -cert "$3.pem" -keyfile "$3.key" -in "$1.csr" -out "$1.pem" \
      -days 30 -extfile ext.cnf -extensions signer -notext 2>/dev/null
  fi
}

root_ca ca "Orvet Test Root CA"
root_ca otherca "Another Root CA"
leaf publisher "$publisher_cn" ca
leaf other "Other Publisher" ca
leaf expired "$publisher_cn" ca 20200101000000Z 20210101000000Z
leaf stranger "$publisher_cn" otherca
key selfsigned.key
openssl req -new -x509 -key selfsigned.key -subj "/CN=$publisher_cn" -days 30 -sha256 \
  -extensions signer -config <(cat ext.cnf; printf '[req]\ndistinguished_name=dn\n[dn]\n') \
  -out selfsigned.pem 2>/dev/null

# A small Windows program to sign.
x86_64-w64-mingw32-gcc -Os -s -o unsigned.exe "$here/installer_stub.c"

sign() { # out cert key [extra args]
  local target="$1" cert="$2" keyfile="$3"
  shift 3
  osslsigncode sign -certs "$cert" -key "$keyfile" -h sha256 -n "Orvet" "$@" \
    -in unsigned.exe -out "$target" >/dev/null
}
sign signed.exe publisher.pem publisher.key
sign other.exe other.pem other.key -ac publisher.pem
sign selfsigned.exe selfsigned.pem selfsigned.key
sign expired.exe expired.pem expired.key
sign untrusted.exe stranger.pem stranger.key

# Hostile variations of the signed program.
cp signed.exe tampered.exe
printf 'ORVET' | dd of=tampered.exe bs=1 seek=1100 conv=notrunc status=none
cp signed.exe appended.exe
printf 'payload after the signature' >>appended.exe
head -c $(($(stat -c %s signed.exe) - 64)) signed.exe >truncated.exe

echo "CN=$publisher_cn" >publisher.txt
rm -rf ./*.csr issued index.txt* serial* ca.cnf ext.cnf
)

rm -rf "$out.tmp"
make_set "$out.tmp" ec
make_set "$out.tmp/rsa" rsa
rm -rf "$out"
mv "$out.tmp" "$out"
