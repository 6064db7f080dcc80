#!/usr/bin/env bash
# Test set-up for the end-to-end cleanup tests (CTest fixtures).
#   fixture.sh start DIR DemoInstaller.exe AddRootCert.exe
#                                            the demo installer signed four ways and
#                                            a local HTTPS server that hands them out
#                                            (its CA in the program lane's Root store)
#   fixture.sh stop  DIR
# The server answers the installer's path below one prefix per kind of file, so
# a test picks the file by the server address it writes into the INI file:
#   /signed /unsigned /tampered /other   the demo installer signed that way
#   /missing                             404
#   /slow/MS/signed                      the signed one after MS milliseconds
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cmd=${1:?}
dir=${2:?}
installer_path=/download/installer/win/1.0.63/Battle.net-Setup.exe
# The build's Wine wrapper (the 32-bit build's runs its own Wine).
wine_run=${QUILL_WINE_RUN:-$root/tools/wine-run.sh}

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

case "$cmd" in
start)
  demo=${3:?}
  add_root=${4:?}
  "$root/tests/download/fixture.sh" sign-files "$dir" "$demo"
  "$root/tools/certs.sh" server "$dir/certs" localhost test-ca localhost
  "$root/tools/testserver.py" --stop "$dir/server"
  rm -f "$dir/server/server.ini"
  serve=()
  for kind in signed unsigned tampered other; do
    serve+=(--serve "/$kind$installer_path=$dir/$kind.exe")
  done
  "$root/tools/testserver.py" --state "$dir/server" --daemon --lifetime 900 --http-port 0 \
    --https-port 0 --cert "$dir/certs/localhost.pem" --key "$dir/certs/localhost.key" "${serve[@]}"
  # The program fetches its installer over HTTPS only; the tests run in the program lane's prefix.
  QUILL_LANE=program "$wine_run" "$add_root" "$(windows_path "$dir/certs/test-ca.cer")"
  "$root/tools/certs.sh" trust "$dir/certs" test-ca
  ;;
stop)
  "$root/tools/testserver.py" --stop "$dir/server"
  ;;
*)
  echo "fixture.sh: unknown command $cmd" >&2
  exit 2
  ;;
esac
