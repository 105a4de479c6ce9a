#!/usr/bin/env bash
# Remakes the editor's images in Kalvex/resources/img and the composed
# editor pictures in doc/artwork. Installs what the generator needs when it
# is missing (Debian).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${QV_ARTWORK_BUILD_DIR:-$root/build/artwork}"
fonts="${QV_FONT_DIR:-/usr/share/fonts/truetype/dejavu}"

need_install=0
command -v cmake >/dev/null || need_install=1
command -v c++ >/dev/null || need_install=1
command -v pkg-config >/dev/null || need_install=1
if [ "$need_install" = 0 ]; then
  pkg-config --exists cairo cairo-ft freetype2 libpng || need_install=1
fi
[ -f "$fonts/DejaVuSans.ttf" ] && [ -f "$fonts/DejaVuSans-Bold.ttf" ] || need_install=1
if [ "$need_install" = 1 ]; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends \
    cmake g++ make pkg-config libcairo2-dev libfreetype-dev libpng-dev fonts-dejavu-core
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)"

mkdir -p "$root/Kalvex/resources/img" "$root/doc/artwork"
QV_FONT_DIR="$fonts" "$build/quorventa-artwork" "$root/Kalvex/resources/img" "$root/doc/artwork"
echo "images written to $root/Kalvex/resources/img, pictures to $root/doc/artwork"
