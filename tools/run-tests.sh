#!/usr/bin/env bash
# Runs every CTest test of one build folder. Tests that need a display get one: when there is
# no X display, the whole run goes under Xvfb. Widget tests pick QT_QPA_PLATFORM themselves
# (offscreen by default, xcb for the picture tests).
set -euo pipefail
build=${1:?build folder}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/quandle-xdg.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest_args=(--test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600)
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest "${ctest_args[@]}"
else
  exec ctest "${ctest_args[@]}"
fi
