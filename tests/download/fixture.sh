#!/usr/bin/env bash
# Test set-up for the download and signature tests (CTest fixtures).
#   fixture.sh start-server STATE AddRootCert.exe  certificates, the server, the CA in the prefix's Root store
#                                                  (and a listener "userroot" whose CA only the user trusts)
#   fixture.sh stop-server  STATE
#   fixture.sh sign-files   DIR SampleInstaller.exe [AddRootCert.exe]
#                                                  unsigned, signed, tampered and other-publisher copies, and
#                                                  userroot.exe: the publisher's name through a CA that only
#                                                  the user trusts; with AddRootCert.exe both CAs go into
#                                                  the prefix's Root stores (the machine's, the user's)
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
  # As any program of the user could: a CA in the user's own Root store only.
  "$tools/certs.sh" ca "$dir/certs" user-ca "Unsnarler User-Only Test CA"
  "$tools/certs.sh" server "$dir/certs" userroot user-ca localhost
  "$tools/testserver.py" --stop "$dir"
  rm -f "$dir/server.ini"
  # Longer than the whole test run; the cleanup fixture normally stops it first.
  "$tools/testserver.py" --state "$dir" --daemon --lifetime 1800 \
    --https-port 0 --oldtls-port 0 --silent-port 0 --cert "$dir/certs/localhost.pem" --key "$dir/certs/localhost.key" \
    --tls expired="$dir/certs/expired.pem,$dir/certs/expired.key" \
    --tls userroot="$dir/certs/userroot.pem,$dir/certs/userroot.key"
  "$wine_run" "$add_root" "$(windows_path "$dir/certs/test-ca.cer")"
  "$wine_run" "$add_root" --user "$(windows_path "$dir/certs/user-ca.cer")"
  "$tools/certs.sh" trust "$dir/certs" test-ca
  ;;
stop-server)
  "$tools/testserver.py" --stop "$dir"
  ;;
sign-files)
  sample=${3:?}
  add_root=${4:-}
  certs="$dir/certs"
  "$tools/certs.sh" ca "$certs" test-ca "Unsnarler Test CA"
  "$tools/certs.sh" codesign "$certs" publisher test-ca "Unsnarler Test Publisher, Inc."
  "$tools/certs.sh" codesign "$certs" other test-ca "Other Test Publisher"
  "$tools/certs.sh" ca "$certs" user-ca "Unsnarler User-Only Test CA"
  "$tools/certs.sh" codesign "$certs" user-publisher user-ca "Unsnarler Test Publisher, Inc."
  cp "$sample" "$dir/unsigned.exe"
  "$tools/certs.sh" sign "$certs" publisher test-ca "$sample" "$dir/signed.exe"
  "$tools/certs.sh" sign "$certs" other test-ca "$sample" "$dir/other.exe"
  "$tools/certs.sh" sign "$certs" user-publisher user-ca "$sample" "$dir/userroot.exe"
  if [ -n "$add_root" ]; then
    "$wine_run" "$add_root" "$(windows_path "$certs/test-ca.cer")"
    "$wine_run" "$add_root" --user "$(windows_path "$certs/user-ca.cer")"
    "$tools/certs.sh" trust "$certs" test-ca
  fi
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
