#!/usr/bin/env bash
# Builds a release build into build/bench, runs every benchmark and prints one table: each
# figure beside its limit measured in the same run, their ratio and the goal.
#
#   bash bench/run.sh                     the table (each benchmark three times, the median)
#   bash bench/run.sh --smoke [build-dir] each benchmark once, in build-dir if given (an
#                                         existing build is used as it is configured); fails
#                                         only when a benchmark fails, never on a time
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
smoke=0
build="$root/build/bench"
if [ "${1:-}" = --smoke ]; then
  smoke=1
  [ -n "${2:-}" ] && build=$(cd "$2" && pwd)
fi

# One row per figure (a string split over lines for their length), fields separated by "|":
#   what | program | figure: benchmark:field | limit: benchmark:field, or a fixed number |
#   unit | kind | goal
# The field is a time column (cpu_time, real_time) or a counter. Kinds: "speed" compares the
# limit's time with the figure's (the figure must reach the goal's share of the limit's speed);
# "times" compares the figure with the limit (it must stay within the goal's multiple); "count"
# compares two counts that may be 0 (the figure may exceed the limit by the goal at most).
rows=(
  "Load 25 MB, 10,000 notels vs expat alone|bench_project_io|"\
"BM_LoadProjectFile/10000:real_time|BM_ExpatAlone/10000:real_time|ms|speed|0.6"
  "Load 50 MB, 20,000 notels vs expat alone|bench_project_io|"\
"BM_LoadProjectFile/20000:real_time|BM_ExpatAlone/20000:real_time|ms|speed|0.6"
  "Save 25 MB vs safe write of its bytes|bench_project_io|"\
"BM_SaveProjectFile/10000:real_time|BM_SafeWriteSameBytes/10000:real_time|ms|speed|0.9"
  "Save 50 MB vs safe write of its bytes|bench_project_io|"\
"BM_SaveProjectFile/20000:real_time|BM_SafeWriteSameBytes/20000:real_time|ms|speed|0.9"
  "Start-up to first paint vs minimal Qt program|bench_startup|"\
"BM_StartUpQuillmark/manual_time:real_time|BM_StartUpMinimal/manual_time:real_time|ms|times|1.1"
  "Open 25 MB project until painted|bench_startup|"\
"BM_OpenProject/10000/manual_time:real_time|400|ms|times|1"
  "Open 50 MB project until painted|bench_startup|"\
"BM_OpenProject/20000/manual_time:real_time|400|ms|times|1"
  "Resident size after opening 25 MB vs file size|bench_startup|"\
"BM_OpenProject/10000/manual_time:rss_MB|BM_OpenProject/10000/manual_time:file_MB|MB|times|4"
  "Resident size after opening 50 MB vs file size|bench_startup|"\
"BM_OpenProject/20000/manual_time:rss_MB|BM_OpenProject/20000/manual_time:file_MB|MB|times|4"
  "Full workspace paint, 1,000 notels|bench_workspace_paint|"\
"BM_WorkspacePaint/1000:cpu_time|8|ms|times|1"
  "Full workspace paint, 10,000 notels|bench_workspace_paint|"\
"BM_WorkspacePaint/10000:cpu_time|60|ms|times|1"
  "Drag step with its paint, 1,000 notels|bench_workspace_paint|"\
"BM_DragStep/1000:cpu_time|16|ms|times|1"
  "Drag step with its paint, 10,000 notels|bench_workspace_paint|"\
"BM_DragStep/10000:cpu_time|16|ms|times|1"
  "Compile 1,000 entries|bench_compilation|BM_CompileText/1000:cpu_time|20|ms|times|1"
  "Compile 10,000 entries|bench_compilation|BM_CompileText/10000:cpu_time|20|ms|times|1"
  "Search and compile over 25 MB of notel text|bench_compilation|"\
"BM_SearchAndCompile/25/0:cpu_time|500|ms|times|1"
  "Search and compile over 50 MB of notel text|bench_compilation|"\
"BM_SearchAndCompile/50/0:cpu_time|500|ms|times|1"
  "Word count after a keystroke in 100 kB of text|bench_editor|"\
"BM_EditorKeystroke/100:cpu_time|2|ms|times|1"
  "Word count after a keystroke in 1 MB of text|bench_editor|"\
"BM_EditorKeystroke/1024:cpu_time|2|ms|times|1"
  "Open an editor on 1 MB until painted|bench_editor|BM_OpenEditor/1:cpu_time|500|ms|times|1"
  "Open an editor on 5 MB until painted|bench_editor|BM_OpenEditor/5:cpu_time|500|ms|times|1"
  "Idle wake-ups in 10 s vs minimal Qt program|bench_idle|"\
"BM_IdleQuillmark/manual_time:wakeups|"\
"BM_IdleMinimal/manual_time:wakeups||count|0"
  "Idle CPU time in 10 s vs minimal Qt program|bench_idle|"\
"BM_IdleQuillmark/manual_time:cpu_ms|"\
"BM_IdleMinimal/manual_time:cpu_ms|ms|count|0"
)

if [ ! -f "$build/CMakeCache.txt" ] || [ $smoke = 0 ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLMARK_TESTS=OFF > /dev/null
fi
programs=$(printf '%s\n' "${rows[@]}" | cut -d'|' -f2 | sort -u)
# Every program in bench/ runs, also those without a row yet.
for source in "$root"/bench/bench_*.cpp; do
  programs+=$'\n'$(basename "$source" .cpp)
done
programs=$(printf '%s\n' "$programs" | sort -u)
# shellcheck disable=SC2086
cmake --build "$build" -j "$(nproc)" --target $programs > "$build/bench-build.log" 2>&1 ||
  { tail -30 "$build/bench-build.log"; exit 1; }

export QT_QPA_PLATFORM=offscreen
out="$build/bench-results"
rm -rf "$out" && mkdir -p "$out"
if [ $smoke = 1 ]; then
  flags=(--benchmark_min_time=0)
  # The idle benchmark watches its programs for a second instead of ten.
  export QUILLMARK_BENCH_SMOKE=1
else
  flags=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true)
fi
failed=0
for program in $programs; do
  echo "running $program" >&2
  if ! "$build/bench/$program" "${flags[@]}" --benchmark_out="$out/$program.csv" \
      --benchmark_out_format=csv > "$out/$program.log" 2>&1; then
    echo "$program failed:" >&2
    tail -20 "$out/$program.log" >&2
    failed=1
  fi
done

# The CSV files give one line per benchmark (the median of the repetitions in a full run); the
# table takes the figure and the limit of each row from them.
suffix=$([ $smoke = 1 ] && echo "" || echo "_median")
printf '%s\n' "${rows[@]}" | awk -F'|' -v dir="$out" -v suffix="$suffix" '
  function load(program,   file, line, n, f, i, header, name) {
    if (program in loaded) return
    loaded[program] = 1
    file = dir "/" program ".csv"
    header = 0
    while ((getline line < file) > 0) {
      if (!header) {
        if (line ~ /^name,/) { gsub(/"/, "", line); n = split(line, columns, ","); header = 1 }
        continue
      }
      # Benchmark names hold no commas, so a plain split suffices.
      split(line, f, ",")
      name = f[1]; gsub(/"/, "", name)
      for (i = 2; i <= n; i++) value[program, name, columns[i]] = f[i]
      error[program, name] = (f[9] == "true") ? f[10] : ""
    }
    close(file)
  }
  function get(program, spec,   parts, key) {
    if (spec ~ /^[0-9.]+$/) return spec + 0
    split(spec, parts, ":")
    key = parts[1] suffix
    if ((program, key, parts[2]) in value && error[program, key] == "" &&
        value[program, key, parts[2]] != "")
      return value[program, key, parts[2]] + 0
    missing = 1
    return -1
  }
  BEGIN {
    printf "| %-48s | %12s | %12s | %6s | %-9s | %-4s |\n", \
      "Figure", "Measured", "Limit", "Ratio", "Goal", "Met"
    dashes = "--------------------------------------------------"
    printf "|%s|%s:|%s:|%s:|%s|%s|\n", dashes, substr(dashes, 1, 13), substr(dashes, 1, 13),
      substr(dashes, 1, 7), substr(dashes, 1, 11), substr(dashes, 1, 6)
  }
  {
    load($2)
    missing = 0
    figure = get($2, $3); limit = get($2, $4)
    count = ($6 == "count")
    if (missing || figure < 0 || limit < 0 || (!count && (figure <= 0 || limit <= 0))) {
      printf "| %-48s | %12s | %12s | %6s | %-9s | %-4s |\n", $1, "-", "-", "-", "", "n/a"
      bad = 1
      next
    }
    fixed = ($4 ~ /^[0-9.]+$/)
    if (count) {
      met = figure <= limit + $7
      goal = ($7 == 0) ? "<= limit" : "<= limit+" $7
      ratio = (limit > 0) ? sprintf("%.2f", figure / limit) : "-"
      printf "| %-48s | %9.1f %-2s | %9.1f %-2s | %6s | %-9s | %-4s |\n", $1, figure, $5, limit,
        $5, ratio, goal, met ? "yes" : "no"
      next
    }
    if ($6 == "speed") { ratio = limit / figure; met = ratio >= $7; goal = ">= " $7 }
    else {
      ratio = figure / limit; met = ratio <= $7
      goal = fixed ? "<= " $4 " " $5 : "<= " $7 "x"
    }
    printf "| %-48s | %9.1f %-2s | %9.1f %-2s | %6.2f | %-9s | %-4s |\n",
      $1, figure, $5, limit, $5, ratio, goal, met ? "yes" : "no"
  }
  END { exit bad }' || failed=1
exit $failed
