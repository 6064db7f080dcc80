#!/usr/bin/env bash
# Test set-up for the end-to-end cleanup tests (CTest fixtures).
#   fixture.sh start DIR DemoInstaller.exe AddRootCert.exe
#                                            the demo installer signed five ways and
#                                            a local HTTPS server that hands them out
#                                            (its CA in the program lane's Root store),
#                                            and the same routes on the TLS listener
#                                            "userroot", whose CA only the user trusts
#   fixture.sh stop  DIR
# The server answers the installer's path below one prefix per kind of file, so
# a test picks the file by the server address it writes into the INI file:
#   /signed /unsigned /tampered /other   the demo installer signed that way
#   /userroot                            signed with the publisher's name through a CA
#                                        that only the user trusts
#   /missing                             404
#   /slow/MS/signed                      the signed one after MS milliseconds
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cmd=${1:?}
dir=${2:?}
installer_path=/download/installer/win/1.0.63/Battle.net-Setup.exe

case "$cmd" in
start)
  demo=${3:?}
  add_root=${4:?}
  # The tests run in the program lane's prefix: its Root stores get the CAs.
  QUILL_LANE=program "$root/tests/download/fixture.sh" sign-files "$dir" "$demo" "$add_root"
  "$root/tools/certs.sh" server "$dir/certs" localhost test-ca localhost
  "$root/tools/certs.sh" server "$dir/certs" userroot user-ca localhost
  "$root/tools/testserver.py" --stop "$dir/server"
  rm -f "$dir/server/server.ini"
  serve=()
  for kind in signed unsigned tampered other userroot; do
    serve+=(--serve "/$kind$installer_path=$dir/$kind.exe")
  done
  "$root/tools/testserver.py" --state "$dir/server" --daemon --lifetime 900 --http-port 0 \
    --https-port 0 --cert "$dir/certs/localhost.pem" --key "$dir/certs/localhost.key" \
    --tls userroot="$dir/certs/userroot.pem,$dir/certs/userroot.key" "${serve[@]}"
  ;;
stop)
  "$root/tools/testserver.py" --stop "$dir/server"
  ;;
*)
  echo "fixture.sh: unknown command $cmd" >&2
  exit 2
  ;;
esac
