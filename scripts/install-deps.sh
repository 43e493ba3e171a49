#!/bin/sh
# Installs the Debian packages the build, the tests and the application need, if missing.
set -e
PKGS="cmake ninja-build g++ pkg-config make
 qt6-base-dev qt6-base-dev-tools libgl-dev
 libssl-dev zlib1g-dev libjpeg-dev libgtest-dev libgmock-dev libbenchmark-dev
 xvfb xauth x11-apps imagemagick poppler-utils qpdf ccache
 fonts-dejavu-core fonts-liberation2
 openjdk-17-jdk-headless libitext-java
 clang libclang-rt-14-dev"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
