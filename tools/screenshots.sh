#!/usr/bin/env bash
# Pictures of Quandle Sound Trimmer's (or, with --clip, Quandle Clip Trimmer's) windows for people
# and the README.
#   tools/screenshots.sh [--clip] [OUTDIR] [--languages english,german,arabic,chinese_tradition]
# Builds nothing: run `cmake --build build --target quandle-screenshots` (quandle-clip-screenshots)
# first. OUTDIR defaults to
# build/screenshots. Without a display the run goes under Xvfb.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
tool="$repo/build/tools/screenshots/quandle-screenshots"
if [[ $# -gt 0 && "$1" == --clip ]]; then
  tool="$repo/build/tools/screenshots/quandle-clip-screenshots"
  shift
fi
out="$repo/build/screenshots"
if [[ $# -gt 0 && "$1" != --* ]]; then
  out=$1
  shift
fi
if [[ ! -x "$tool" ]]; then
  echo "$tool is not built: cmake --build build --target $(basename "$tool")" >&2
  exit 1
fi
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
run=("$tool" "$out" "$@")
if [[ -z "${DISPLAY:-}" ]]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
# The tool prints each picture's path as it is written.
exec "${run[@]}"
