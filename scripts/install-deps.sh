#!/usr/bin/env bash
# Installs everything the station, its tests and its benchmarks need on Debian 12.
# Safe to run again: apt skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential zlib1g-dev libdeflate-dev cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 5
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev libqt5svg5-dev
  qtwebengine5-dev libqt5webchannel5-dev libqt5websockets5-dev libqt5serialport5-dev
  qttools5-dev-tools
  # charts and spreadsheets
  libqcustomplot-dev libxlsxwriter-dev
  # video: FFmpeg and GStreamer
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev ffmpeg
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstrtspserver-1.0-dev
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  gstreamer1.0-x gstreamer1.0-gl gstreamer1.0-rtsp gir1.2-gst-rtsp-server-1.0
  # point clouds
  libpcl-dev
  # web map
  libjs-leaflet libjs-leaflet.markercluster
  # fonts: CJK fallback for the UI font, and the icon font
  fonts-noto-cjk fonts-font-awesome fontconfig
  # test peers and headless display
  xvfb xauth x11-apps libx11-dev libxcb1-dev imagemagick socat iproute2 util-linux
  # a compositing manager and synthetic pointer input for the video overlay tests
  xcompmgr libxtst-dev
  # a window manager, for the tests of which window stays above which
  openbox
  python3 python3-gi python3-openpyxl python3-websockets
)

export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
