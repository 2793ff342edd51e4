#!/bin/sh
# Installs the Debian packages the build, the tests and the demo data need,
# and only those that are missing; arguments name more packages (the real
# window check's X server and key tool). The OpenGL tests run on Mesa's
# software driver through EGL under SDL's offscreen video driver.
set -e
PACKAGES="cmake ninja-build pkg-config g++ git libgtest-dev libgmock-dev libbenchmark-dev \
libsdl2-dev libxft-dev libsndfile1-dev libpng-dev libfreetype-dev fonts-dejavu-core \
nlohmann-json3-dev imagemagick clang libclang-rt-14-dev \
libgl1 libegl1 libegl-mesa0 libgl1-mesa-dri $*"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
