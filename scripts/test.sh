#!/usr/bin/env bash
# Builds Quillmark with its tests and runs every test headless through CTest.
# SANITIZE=1 builds and runs them with AddressSanitizer and UndefinedBehaviorSanitizer.
# Under CI (CI=true) a compiler warning is an error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
if [ "${SANITIZE:-0}" = 1 ]; then
  build="$root/build/sanitize"
  flags=(-DCMAKE_BUILD_TYPE=Debug -DQUILLMARK_SANITIZE=ON -DQUILLMARK_BENCH=OFF)
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
else
  build="$root/build/test"
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S "$root" -B "$build" "${flags[@]}" -DQUILLMARK_WERROR=$werror > /dev/null
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)"
