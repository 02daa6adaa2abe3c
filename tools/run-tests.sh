#!/usr/bin/env bash
# run-tests.sh <build folder> [ctest options...]
# Runs every CTest test of one build folder (or those the extra ctest options select). Tests that need a display get one: when there is
# no X display, the whole run goes under Xvfb. Widget tests pick QT_QPA_PLATFORM themselves
# (offscreen by default, xcb for the picture tests). In a sanitizer build the suppressions of
# tools/sanitizer/suppressions.txt apply (only to libraries we do not build).
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/quandle-xdg.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
# Without a session bus address, libdbus starts a bus of its own (dbus-launch, forked from the
# test while its threads run) when SDL sets up sound. Under ThreadSanitizer that child can hang
# before it execs, on a lock another thread held at the fork, and the test waits for it until its
# time limit. The tests need no bus: an address that cannot connect fails at once.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=$XDG_RUNTIME_DIR/no-session-bus}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Each sanitizer's lines of the shared suppression list, in a file of its own.
supp=$root/tools/sanitizer/suppressions.txt
mkdir -p "$build/sanitizer"
grep -E '^leak:' "$supp" >"$build/sanitizer/lsan.supp" || true
grep -E '^(race|race_top|called_from_lib|mutex|signal|deadlock|thread):' "$supp" \
  >"$build/sanitizer/tsan.supp" || true
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$build/sanitizer/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$build/sanitizer/tsan.supp:second_deadlock_stack=1:print_suppressions=0}

# gcc 12's ThreadSanitizer run-time cannot lay out its shadow memory under the wider address
# randomisation of newer kernels (vm.mmap_rnd_bits above 28); its tests run without it.
# The drops of ten thousand files only measure the windows' list, which has no thread of its own;
# under ThreadSanitizer they would take most of the run. The display tests (pictures drawn through
# Mesa's software GL under Xvfb) wait for repaints that ThreadSanitizer's slowdown now and then
# makes miss their time; they run in the normal and ASan builds, and the same player threads run
# here in the offscreen tests.
launcher=()
skip=()
if grep -q '^QUANDLE_SANITIZE:STRING=thread$' "$build/CMakeCache.txt" 2>/dev/null; then
  launcher=(setarch "$(uname -m)" -R)
  skip=(-E 'TenThousand' -LE display)
fi

ctest_args=(--test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 "${skip[@]}" "${@:2}")
run_ctest() {
  if [[ -z "${DISPLAY:-}" ]]; then
    "${launcher[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" ctest "$@"
  else
    "${launcher[@]}" ctest "$@"
  fi
}

# Under AddressSanitizer the display tests run without the leak check: their pictures go through
# Mesa's software GL driver, loaded and unloaded with each renderer under Xvfb, and what it leaves
# behind can no longer be named (so not suppressed) once it is unloaded. The same code keeps the
# leak check in the offscreen tests.
if grep -q '^QUANDLE_SANITIZE:STRING=\(address\|ON\)$' "$build/CMakeCache.txt" 2>/dev/null; then
  status=0
  run_ctest "${ctest_args[@]}" -LE display || status=$?
  ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0} run_ctest "${ctest_args[@]}" -L display || status=$?
  exit "$status"
fi
run_ctest "${ctest_args[@]}"
