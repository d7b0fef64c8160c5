#!/usr/bin/env bash
# Builds a release build and starts Quillmark in its working folder (QUILLMARK_HOME, by default
# ~/Quillmark), which holds the shipped themes and languages, the backups and quillmark.ini.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
      -DQUILLMARK_TESTS=OFF -DQUILLMARK_BENCH=OFF > /dev/null
cmake --build "$root/build/release" --target quillmark -j "$(nproc)"
home=${QUILLMARK_HOME:-$HOME/Quillmark}
mkdir -p "$home"
# Shipped files are copied in; files the user already has there are kept.
cp -rn "$root/data/Themes" "$root/data/Languages" "$home"/ 2>/dev/null || true
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: start Quillmark under a virtual display with: xvfb-run -a bash $root/scripts/run.sh" >&2
  exit 1
fi
cd "$home"
exec "$root/build/release/quillmark"
