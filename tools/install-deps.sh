#!/usr/bin/env bash
# Installs every Debian package the engine, its tests and its tools need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev lld
  libboost1.81-dev libboost-thread1.81-dev libboost-system1.81-dev
  libboost-date-time1.81-dev libboost-random1.81-dev libboost-json1.81-dev
  libboost-filesystem1.81-dev
  libjsoncpp-dev libtinyxml-dev libpng-dev libjpeg62-turbo-dev
  libcurl4-openssl-dev zlib1g-dev libminizip-dev libutfcpp-dev libssl-dev
  # The local servers' database.
  libsqlite3-dev
  libsdl2-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libopenal-dev libvorbis-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth mesa-utils
  # The launch tests' X client, which reads and closes the program's message box on a virtual display, and the
  # core fonts SDL's message box draws with (a virtual display has none of its own).
  libx11-dev xfonts-base
  # The desktop account web view.
  libwebkit2gtk-4.1-dev
  # Run-time files that --no-install-recommends leaves out of a minimal image: the CA bundle that HTTPS
  # (libcurl) verifies servers with.
  ca-certificates
  # The asset generators, re-run by the test script to check the committed assets.
  python3-pil fonts-dejavu-core
  # The sanitizers' reports name functions, files and lines through llvm-symbolizer; the test script stops a
  # build it ran beside its tests with its compilers found by pgrep.
  llvm procps
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
