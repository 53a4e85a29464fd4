#!/usr/bin/env bash
# Installs every package the build, the tests and the demo need. Does nothing when all are present.
set -euo pipefail
PACKAGES=(cmake g++ pkg-config ninja-build qt6-base-dev qt6-webengine-dev qt6-webchannel-dev qt6-svg-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev libzimg-dev libasound2-dev
  libturbojpeg0-dev libjs-leaflet libgtest-dev libbenchmark-dev xvfb xauth openbox xdotool dosfstools mtools
  pulseaudio pulseaudio-utils libasound2-plugins clang lld libclang-rt-14-dev fonts-dejavu-core fonts-nanum
  libblkid-dev libfuse3-dev fuse3 libxcb1-dev dbus-daemon dpkg-dev file desktop-file-utils lintian appstream)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# Waits for another dpkg run to finish instead of failing on its lock.
$SUDO apt-get install -y -o DPkg::Lock::Timeout=300 "${missing[@]}"
