#!/usr/bin/env bash
# The documented signing command on a copy of the release, with a throwaway
# certificate made here: osslsigncode and the program's own signature check
# under Wine accept it with that signer, the file is sealed again (PE checksum,
# .sha256), and the certificate's password appears in no output and no file.
#
#   sign_test.sh PROGRAM.exe verify_signature.exe AddRootCert.exe DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:?} verify=${2:?} add_root=${3:?} dir=${4:?}
wine_run=${QUILL_WINE_RUN:-$root/tools/wine-run.sh}
publisher="Unsnarler Signing Test Publisher"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

rm -rf "$dir"
mkdir -p "$dir"
"$root/tools/certs.sh" ca "$dir/certs" signing-ca "Unsnarler Signing Test CA"
"$root/tools/certs.sh" codesign "$dir/certs" publisher signing-ca "$publisher"
password="throwaway-$RANDOM$RANDOM$RANDOM"
export UNSNARLER_SIGN_PASSWORD=$password
openssl pkcs12 -export -in "$dir/certs/publisher.pem" -inkey "$dir/certs/publisher.key" \
  -certfile "$dir/certs/signing-ca.pem" -out "$dir/publisher.pfx" -passout env:UNSNARLER_SIGN_PASSWORD
cp "$program" "$dir/Unsnarler.exe"

UNSNARLER_SIGN_PFX="$dir/publisher.pfx" "$root/tools/sign.sh" "$dir/Unsnarler.exe" >"$dir/sign.log" 2>&1 ||
  { cat "$dir/sign.log"; fail "tools/sign.sh"; }
cat "$dir/sign.log"
osslsigncode verify -CAfile "$dir/certs/signing-ca.pem" -in "$dir/Unsnarler.exe" >"$dir/verify.log" 2>&1 ||
  { cat "$dir/verify.log"; fail "osslsigncode verify"; }
grep -q "Signature verification: ok" "$dir/verify.log" || { cat "$dir/verify.log"; fail "no verified signature"; }
grep -qF "CN=$publisher" "$dir/verify.log" || fail "the signer is not $publisher"
python3 "$root/tools/seal-release.py" --check "$dir/Unsnarler.exe"
(cd "$dir" && sha256sum -c Unsnarler.exe.sha256)

# The program's own check, with the test CA a root of the machine (the Wine
# prefix's local machine store).
"$wine_run" "$add_root" "$(windows_path "$dir/certs/signing-ca.cer")"
answer=$("$wine_run" "$verify" "$(windows_path "$dir/Unsnarler.exe")" "$publisher" | tr -d '\r') || true
echo "the program's check: $answer"
[ "$answer" = trusted ] || fail "the program's own check refused the signed release"

if grep -rqF "$password" "$dir"; then fail "the password is in a file: $(grep -rlF "$password" "$dir")"; fi
echo "signed, verified and sealed; the password is in no file and no output"
