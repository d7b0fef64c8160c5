#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each one for FUZZ_SECONDS (60 by default) with a memory
# limit. A crash, a timeout or running out of memory ends the script with an error; the input
# that did it is kept in build/fuzz/artifacts/ and belongs in the test suite once fixed.
# FUZZ_TARGETS names the targets to run (e.g. "project_load"); all of them by default.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build="$root/build/fuzz"
seconds=${FUZZ_SECONDS:-60}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DQUILLMARK_FUZZ=ON -DQUILLMARK_TESTS=OFF -DQUILLMARK_BENCH=OFF > /dev/null

targets=()
for source in "$root"/fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  targets+=("${name#fuzz_}")
done
[ -n "${FUZZ_TARGETS:-}" ] && read -r -a targets <<< "$FUZZ_TARGETS"
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# A smaller quarantine for freed memory leaves the 512 MB limit to what the targets use.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:quarantine_size_mb=64"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$build/artifacts"
for name in "${targets[@]}"; do
  seeds="$root/fuzz/corpus/$name"
  found="$build/corpus/$name" # what the runs find; the committed seeds stay as they are
  mkdir -p "$found"
  options=(-max_total_time="$seconds" -rss_limit_mb=512 -timeout=10 -print_final_stats=1
           -artifact_prefix="$build/artifacts/$name-")
  [ -f "$root/fuzz/$name.dict" ] && options+=(-dict="$root/fuzz/$name.dict")
  log="$build/fuzz_$name.log"
  echo "== fuzz_$name for ${seconds}s (log: $log)"
  # The fuzzer's progress lines go to the log; a finding shows its end here.
  if ! "$build/fuzz/fuzz_$name" "${options[@]}" "$found" "$seeds" > "$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$name failed: the input is in $build/artifacts/" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units)' "$log" || true
done
