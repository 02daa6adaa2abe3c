#!/usr/bin/env bash
# Runs the benchmarks of bench/: every executable script bench/*.sh, given the build folder.
set -euo pipefail
build=${1:?build folder}
shopt -s nullglob
scripts=(bench/*.sh)
if ((${#scripts[@]} == 0)); then
  echo "No benchmarks yet."
  exit 0
fi
for s in "${scripts[@]}"; do
  echo "== $s"
  bash "$s" "$build"
done
