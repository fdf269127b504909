#!/usr/bin/env bash
# Installs the Debian packages Zorvane needs to build, run and test, then configures and builds.
# Usage: scripts/setup.sh [preset [target...]]   (default preset: "default"; every target)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libjpeg62-turbo-dev libexiv2-dev exiv2
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 adwaita-icon-theme hicolor-icon-theme shared-mime-info
  xvfb xauth dbus imagemagick hyperfine time findutils locales
  bindfs fusefat dosfstools
  desktop-file-utils appstream
  lintian xdotool qt6-wayland weston
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

preset="${1:-default}"
targets=("${@:2}")
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)" ${targets[@]+--target "${targets[@]}"}
