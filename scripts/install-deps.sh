#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Idempotent: apt-get runs only when something is missing. Extra packages
# named on the command line (clang for the fuzzers) join the list.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5svg5-dev qtmultimedia5-dev libqt5charts5-dev
  libeasyloggingpp-dev libjpeg-dev libjpeg-turbo-progs libsqlite3-dev
  libgtest-dev libbenchmark-dev libx11-dev
  ffmpeg faad libfaad-dev espeak-ng libimage-exiftool-perl poppler-utils xvfb
  python3 tzdata clang-format ccache
  fonts-dejavu-core fonts-wqy-microhei
  libreoffice-writer-nogui
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
