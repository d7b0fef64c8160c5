#!/usr/bin/env bash
# Installs the Debian 12 packages Quillmark needs to build, run and test, when they are missing.
set -euo pipefail
packages=(build-essential cmake pkg-config qt6-base-dev libexpat1-dev libpng-dev libjpeg-dev
          zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth fonts-dejavu-core
          clang libclang-rt-14-dev poppler-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
