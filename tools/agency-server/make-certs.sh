#!/bin/sh
# Test certificates for the agency stand-in, made at build time:
#   ca.crt            the test authority the tests trust (through their hook only)
#   server.crt/.key   signed by it, for localhost and 127.0.0.1
#   wronghost.crt/.key signed by it, for another host name only
#   untrusted.crt/.key self-signed, for localhost and 127.0.0.1
set -eu
out="$1"
mkdir -p "$out"
cd "$out"
days=3650
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days $days \
  -subj "/CN=Veverivov test CA" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
sign() {
  name="$1"; san="$2"
  openssl req -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" \
    -subj "/CN=$name" -addext "subjectAltName=$san" 2>/dev/null
  openssl x509 -req -in "$name.csr" -CA ca.crt -CAkey ca.key -CAcreateserial -out "$name.crt" \
    -days $days -copy_extensions copyall 2>/dev/null
  rm -f "$name.csr"
}
sign server "DNS:localhost,IP:127.0.0.1"
sign wronghost "DNS:otro.invalid"
openssl req -x509 -newkey rsa:2048 -nodes -keyout untrusted.key -out untrusted.crt -days $days \
  -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" 2>/dev/null
