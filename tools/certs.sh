#!/usr/bin/env bash
# Throwaway certificates for the tests and the offline demo, made on the spot
# with openssl (no private key is ever kept in the repository), and Authenticode
# signing with osslsigncode.
#
#   certs.sh ca       DIR NAME "Subject CN"           -> DIR/NAME.pem, DIR/NAME.key, DIR/NAME.cer (DER)
#   certs.sh server   DIR NAME CA HOST                -> a TLS server certificate for HOST, signed by DIR/CA
#   certs.sh expired  DIR NAME CA HOST                -> the same, but its validity ended before it began
#   certs.sh codesign DIR NAME CA "Publisher"         -> a code-signing certificate whose CN and O are Publisher
#   certs.sh sign     DIR NAME CA IN OUT              -> OUT: IN signed with DIR/NAME, chain up to DIR/CA
#   certs.sh trust    DIR NAME                        -> DIR/NAME a root of the system the 32-bit Wine
#                                                        runs on, when $QUILL_HOST_ROOTS names its folder
#                                                        (tools/win32-root.sh); nothing otherwise
#
# Existing certificates are kept, so a second run changes nothing.
set -euo pipefail

cmd=${1:?usage: certs.sh ca|server|expired|codesign|sign|trust DIR NAME ...}
dir=${2:?DIR missing}
name=${3:?NAME missing}
mkdir -p "$dir"
cd "$dir"

make_ext() { # $1: extension text
  local ext
  ext=$(mktemp)
  printf '%s\n' "$1" >"$ext"
  echo "$ext"
}

# Signs NAME.csr with CA, with the extensions given as text, valid for DAYS
# (default ten years; -1 gives a certificate that has already expired).
issue() { # NAME CA EXTENSIONS [DAYS]
  local ext
  ext=$(make_ext "$3")
  openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial \
    -days "${4:-3650}" -sha256 -extfile "$ext" -out "$1.pem" 2>/dev/null
  rm -f "$ext" "$1.csr"
  openssl x509 -in "$1.pem" -outform DER -out "$1.cer"
}

case "$cmd" in
ca)
  cn=${4:?Subject CN missing}
  [ -f "$name.pem" ] && exit 0
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.pem" -days 3650 -sha256 \
    -subj "/CN=$cn" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl x509 -in "$name.pem" -outform DER -out "$name.cer"
  ;;
server | expired)
  ca=${4:?CA missing}
  host=${5:?HOST missing}
  [ -f "$name.pem" ] && exit 0
  days=3650
  [ "$cmd" = expired ] && days=-1
  openssl req -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" -subj "/CN=$host" 2>/dev/null
  issue "$name" "$ca" "basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=DNS:$host" "$days"
  ;;
codesign)
  ca=${4:?CA missing}
  publisher=${5:?Publisher missing}
  [ -f "$name.pem" ] && exit 0
  # The publisher text goes into the subject as one value; escape what openssl's
  # -subj syntax treats as separators.
  escaped=$(printf '%s' "$publisher" | sed -e 's/[\\/,=+]/\\&/g')
  openssl req -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" \
    -subj "/CN=$escaped/O=$escaped" 2>/dev/null
  issue "$name" "$ca" "basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=codeSigning"
  ;;
sign)
  ca=${4:?CA missing}
  in=${5:?IN missing}
  out=${6:?OUT missing}
  case "$in" in /*) ;; *) in="$OLDPWD/$in" ;; esac
  case "$out" in /*) ;; *) out="$OLDPWD/$out" ;; esac
  cat "$name.pem" "$ca.pem" >"$name.chain.pem"
  rm -f "$out"
  osslsigncode sign -certs "$name.chain.pem" -key "$name.key" -h sha256 -n "Unsnarler test file" \
    -in "$in" -out "$out" >/dev/null
  ;;
trust)
  [ -n "${QUILL_HOST_ROOTS:-}" ] || exit 0
  mkdir -p "$QUILL_HOST_ROOTS"
  fingerprint=$(openssl x509 -in "$name.pem" -noout -fingerprint -sha1 | sed 's/.*=//; s/://g')
  cp "$name.pem" "$QUILL_HOST_ROOTS/$fingerprint.pem"
  ;;
*)
  echo "certs.sh: unknown command $cmd" >&2
  exit 2
  ;;
esac
