#!/usr/bin/env bash
# Signs a Windows program in place with osslsigncode (Authenticode, SHA-256).
#   sign.sh FILE
# The certificate and key come from the environment that make-setup.sh sets:
# ORVET_SIGN_CERT (PEM: the publisher's certificate, then its chain),
# ORVET_SIGN_KEY (PEM or DER private key), ORVET_SIGN_PASS_FILE (the key's
# password, optional), ORVET_SIGN_TIMESTAMP_URL (an RFC 3161 server, optional).
set -euo pipefail
file=${1:?sign.sh FILE}
: "${ORVET_SIGN_CERT:?}" "${ORVET_SIGN_KEY:?}"
args=(-certs "$ORVET_SIGN_CERT" -key "$ORVET_SIGN_KEY" -h sha256 -n "Orvet")
[[ -n "${ORVET_SIGN_PASS_FILE:-}" ]] && args+=(-readpass "$ORVET_SIGN_PASS_FILE")
[[ -n "${ORVET_SIGN_TIMESTAMP_URL:-}" ]] && args+=(-ts "$ORVET_SIGN_TIMESTAMP_URL")
osslsigncode sign "${args[@]}" -in "$file" -out "$file.signed" >/dev/null
mv -f "$file.signed" "$file"
