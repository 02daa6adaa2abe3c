#!/usr/bin/env bash
# Runs the benchmarks of bench/: every executable script bench/*.sh, given the build folder.
# A benchmark that misses its goal (or fails) does not stop the others; the run then ends
# non-zero and names them.
set -euo pipefail
build=${1:?build folder}
shopt -s nullglob
scripts=(bench/*.sh)
if ((${#scripts[@]} == 0)); then
  echo "No benchmarks yet."
  exit 0
fi
missed=()
for s in "${scripts[@]}"; do
  echo "== $s"
  bash "$s" "$build" || missed+=("$s")
done
if ((${#missed[@]} > 0)); then
  echo "Goals missed or failed: ${missed[*]}" >&2
  exit 1
fi
