#!/usr/bin/env bash
# Test set-up for the download and signature tests (CTest fixtures).
#   fixture.sh start-server STATE AddRootCert.exe  certificates, the server, the CA in the prefix's Root store
#   fixture.sh stop-server  STATE
#   fixture.sh sign-files   DIR SampleInstaller.exe  unsigned, signed, tampered and other-publisher copies
set -euo pipefail
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
# The build's Wine wrapper (the 32-bit build's runs its own Wine).
wine_run=${QUILL_WINE_RUN:-$tools/wine-run.sh}
cmd=${1:?}
dir=${2:?}

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

case "$cmd" in
start-server)
  add_root=${3:?}
  "$tools/certs.sh" ca "$dir/certs" test-ca "Unsnarler Test CA"
  "$tools/certs.sh" server "$dir/certs" localhost test-ca localhost
  "$tools/certs.sh" expired "$dir/certs" expired test-ca localhost
  "$tools/testserver.py" --stop "$dir"
  rm -f "$dir/server.ini"
  # Longer than the whole test run; the cleanup fixture normally stops it first.
  "$tools/testserver.py" --state "$dir" --daemon --lifetime 1800 \
    --https-port 0 --oldtls-port 0 --silent-port 0 --cert "$dir/certs/localhost.pem" --key "$dir/certs/localhost.key" \
    --expired-port 0 --expired-cert "$dir/certs/expired.pem" --expired-key "$dir/certs/expired.key"
  "$wine_run" "$add_root" "$(windows_path "$dir/certs/test-ca.cer")"
  "$tools/certs.sh" trust "$dir/certs" test-ca
  ;;
stop-server)
  "$tools/testserver.py" --stop "$dir"
  ;;
sign-files)
  sample=${3:?}
  certs="$dir/certs"
  "$tools/certs.sh" ca "$certs" test-ca "Unsnarler Test CA"
  "$tools/certs.sh" codesign "$certs" publisher test-ca "Unsnarler Test Publisher, Inc."
  "$tools/certs.sh" codesign "$certs" other test-ca "Other Test Publisher"
  cp "$sample" "$dir/unsigned.exe"
  "$tools/certs.sh" sign "$certs" publisher test-ca "$sample" "$dir/signed.exe"
  "$tools/certs.sh" sign "$certs" other test-ca "$sample" "$dir/other.exe"
  # One byte in the middle of the code, well away from the signature at the end.
  cp "$dir/signed.exe" "$dir/tampered.exe"
  offset=$(( $(stat -c %s "$sample") / 2 ))
  byte=$(od -An -tu1 -j "$offset" -N1 "$dir/signed.exe" | tr -d ' ')
  printf "$(printf '\\%03o' $(( byte ^ 0xFF )))" |
    dd of="$dir/tampered.exe" bs=1 seek="$offset" conv=notrunc status=none
  ;;
*)
  echo "fixture.sh: unknown command $cmd" >&2
  exit 2
  ;;
esac
