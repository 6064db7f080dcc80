#!/usr/bin/env bash
# Signs a release with the publisher's Authenticode certificate, then seals it
# again (PE checksum, FILE.sha256; tools/seal-release.py).
#
#   UNSNARLER_SIGN_PFX=cert.pfx UNSNARLER_SIGN_PASSWORD=... tools/sign.sh FILE [OUT]
#
# UNSNARLER_SIGN_PFX      the certificate with its private key (PKCS#12)
# UNSNARLER_SIGN_PASSWORD its password, from the environment only: it goes to
#                         osslsigncode through a pipe, never onto a command line,
#                         into a file or into the output
# UNSNARLER_SIGN_TIMESTAMP_URL  a time-stamp server (RFC 3161); none by default,
#                         and then the signature is valid while the certificate is
# OUT defaults to FILE, which is then replaced by its signed copy. The build
# itself stays reproducible: only this step, with the publisher's key, differs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
in=${1:?usage: tools/sign.sh FILE [OUT]}
out=${2:-$in}
pfx=${UNSNARLER_SIGN_PFX:?UNSNARLER_SIGN_PFX names no certificate}
[ -n "${UNSNARLER_SIGN_PASSWORD+set}" ] || { echo "sign.sh: UNSNARLER_SIGN_PASSWORD is not set" >&2; exit 2; }
[ -f "$pfx" ] || { echo "sign.sh: no certificate at $pfx" >&2; exit 2; }

timestamp=()
[ -n "${UNSNARLER_SIGN_TIMESTAMP_URL:-}" ] && timestamp=(-ts "$UNSNARLER_SIGN_TIMESTAMP_URL")
signed=$(mktemp "$(dirname "$out")/.signing.XXXXXX")
trap 'rm -f "$signed"' EXIT
rm -f "$signed"
osslsigncode sign -pkcs12 "$pfx" -readpass <(printf '%s' "$UNSNARLER_SIGN_PASSWORD") -h sha256 \
  -n "Unsnarler" "${timestamp[@]}" -in "$in" -out "$signed" >/dev/null
mv -f "$signed" "$out"
python3 "$root/tools/seal-release.py" "$out"
echo "sign.sh: signed $out"
