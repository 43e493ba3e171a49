#!/bin/sh
# Installs the Debian packages the build, the tests and the application need, if missing.
set -e
PKGS="cmake ninja-build g++ pkg-config make
 qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev qt6-translations-l10n
 libssl-dev zlib1g-dev libjpeg-dev libpugixml-dev libgtest-dev libgmock-dev libbenchmark-dev
 xvfb xauth x11-apps imagemagick poppler-utils qpdf python3 zbar-tools ccache
 fonts-dejavu-core fonts-liberation2
 openjdk-17-jdk-headless libitext-java
 clang libclang-rt-14-dev locales libxml2-utils"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # sudo resets the environment: the variable travels on the command line.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
fi
# The conversion tests run under German and Catalan regional settings as well as C.
for loc in de_DE.UTF-8 ca_ES.UTF-8; do
  if ! locale -a 2>/dev/null | grep -qi "^$(echo "$loc" | sed 's/UTF-8/utf8/')$"; then
    grep -q "^$loc UTF-8" /etc/locale.gen 2>/dev/null || echo "$loc UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    need_gen=1
  fi
done
if [ -n "${need_gen:-}" ]; then
  $SUDO locale-gen >/dev/null
fi
