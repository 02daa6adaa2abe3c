#!/usr/bin/env bash
# run-fuzz.sh <build folder>: builds the fuzz targets of fuzz/ with clang (libFuzzer, ASan +
# UBSan), makes the seed corpus from the engine tests' fixtures when it is missing, and runs
# each target for FUZZ_SECONDS (default 60). The growing corpus stays in <build>/corpus/, a
# crash, leak or hang is saved as <build>/findings/<target>-crash-... (libFuzzer's names), the
# output of each run in <build>/logs/. Exit status 1 when any target found something.
#
#   FUZZ_SECONDS      seconds per target
#   FUZZ_TIMEOUT      seconds one input may take before it counts as a hang; a cut stops after a
#                     second of media, so a run that needs more is a fault
#   FUZZ_MAX_LEN      largest mutated input, bytes; the seeds are below it
#   FUZZ_RSS_MB       memory one fuzzing process may use
set -euo pipefail
build=${1:?build folder}
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
timeout=${FUZZ_TIMEOUT:-25}
max_len=${FUZZ_MAX_LEN:-262144}
rss_mb=${FUZZ_RSS_MB:-2048}
jobs=${JOBS:-$(nproc)}
targets=(quandle_probe_fuzz quandle_copy_cut_fuzz quandle_reencode_cut_fuzz)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUANDLE_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}" quandle-fuzz-seeds

seeds=$build/corpus/seeds
if [[ ! -d "$seeds" ]] || [[ -z "$(ls -A "$seeds")" ]]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/quandle-seeds.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  QUANDLE_TEST_TMP=$scratch "$build/fuzz/quandle-fuzz-seeds" "$seeds"
fi

mkdir -p "$build/findings" "$build/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  log=$build/logs/$target.log
  mkdir -p "$corpus"
  echo "fuzzing $target for ${seconds}s (log: $log)"
  if "$build/fuzz/$target" "$corpus" "$seeds" -max_total_time="$seconds" -timeout="$timeout" \
      -max_len="$max_len" -rss_limit_mb="$rss_mb" -artifact_prefix="$build/findings/$target-" \
      -print_final_stats=1 >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|new_units_added)|^Done' "$log" | sed 's/^/  /' || true
  else
    failed+=("$target")
    grep -E '^==[0-9]+==ERROR|^SUMMARY|runtime error|Test unit written' "$log" | sed 's/^/  /' || true
  fi
done

if ((${#failed[@]})); then
  echo "found faults: ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi
echo "no faults found"
