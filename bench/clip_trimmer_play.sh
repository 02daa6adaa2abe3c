#!/usr/bin/env bash
# Quandle Clip Trimmer playing in its preview, against ffplay in the same run. The program
# bench/clip/clip_bench starts as the Clip Trimmer does with the 1080p file (60 s at 30 frames a
# second, H.264 + AAC) on its command line, which loads it for cutting and shows its first still;
# it then clicks Play (the window does not play a loaded file by itself) and plays into the
# preview control. ffplay plays the same file in a window of the preview's size in device pixels,
# which the program prints: `ffplay -autoexit -x W -y H FILE`.
# Measured between 5 s and 20 s after each program was started, so start-up is left out and both
# play steadily:
#   - CPU seconds (user + system, all threads, from /proc/<pid>/stat);
#   - pictures shown a second: ours counted by the player as it presents them (clip_bench prints
#     the count twice a second); ffplay's worked out from its status line over the same stretch
#     of its play clock: the file's frames minus the frames it dropped (its "fd=").
# Both run under an Xvfb server of their own with QT_QPA_PLATFORM=xcb; sound goes to SDL's dummy
# driver. The server's own CPU over the window is shown too (drawing the pictures makes it work).
# Rounds alternate; the medians are compared. Goals: ours / ffplay CPU <= 1, and our pictures a
# second >= 0.95 of the file's frame rate. Media are made once under $1/bench-media/.
source "$(dirname "$0")/lib.bash" "$@"
source "$(dirname "$0")/clip_trimmer_media.bash"

bench=$BUILD/bench/clip/clip_bench
[[ -x $bench ]] || { echo "clip_bench not built in $BUILD" >&2; exit 1; }

rounds=3
window_start=5  # s after start-up
window_span=15  # s
run_span=23     # s: ours closes itself after that
goal=1.0
rate_goal=0.95  # of the file's frame rate
tick=$(getconf CLK_TCK)

# Everything started here is ended on exit, then the scratch folder goes.
started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$WORK/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
server=$!
started+=("$server")
for ((i = 0; i < 100; i++)); do [[ -s $WORK/display ]] && break; sleep 0.1; done
[[ -s $WORK/display ]] || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(<"$WORK/display")

# ticks PID: user + system clock ticks of the process (all its threads, ended ones included).
ticks() {
  local stat f
  stat=$(<"/proc/$1/stat") || return 1
  read -r -a f <<<"${stat##*) }"  # fields from the 3rd (state) on: utime is the 14th, stime 15th
  echo $((f[11] + f[12]))
}
alive() { kill -0 "$1" 2>/dev/null; }
finish() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
seconds() { awk -v t="$1" -v k="$tick" 'BEGIN { printf "%.2f", t / k }'; }

# shown_rate_ours FILE: pictures a second over the window, from clip_bench's counts.
shown_rate_ours() {
  awk -v a=$((window_start * 1000)) -v b=$(((window_start + window_span) * 1000)) '
    /^pictures / { split($2, m, "="); split($3, n, "="); ms = m[2]; shown = n[2]
      if (ms >= a && ms <= b) { if (first == "") { first = ms; f = shown } last = ms; l = shown } }
    END { if (last > first) printf "%.2f", (l - f) * 1000 / (last - first); else print 0 }' "$1"
}
# shown_rate_ffplay LOG: pictures a second over the window of ffplay's play clock, from its status
# lines ("<clock> A-V: <drift> fd=<dropped> ...").
shown_rate_ffplay() {
  tr '\r' '\n' <"$1" | awk -v a="$window_start" -v b=$((window_start + window_span)) -v fps="$CLIP_FPS" '
    $2 == "A-V:" { clock = $1; fd = $4; sub(/^fd=/, "", fd); if (fd == "") fd = $5
      if (clock >= a && clock <= b) { if (first == "") { first = clock; f = fd } last = clock; l = fd } }
    END { if (last > first) printf "%.2f", fps - (l - f) / (last - first); else print 0 }'
}

size=""  # the preview's size, WxH, as ours printed it
# play_window KIND: starts ours or ffplay and prints "window-seconds server-seconds shown-rate".
play_window() {
  local kind=$1 pid
  if [[ $kind == ours ]]; then
    "$bench" play "$CLIP_1080P" "$run_span" >"$WORK/ours.out" 2>>"$WORK/ours.log" &
  else
    ffplay -v info -autoexit -x "${size%x*}" -y "${size#*x}" "$CLIP_1080P" >"$WORK/ffplay.log" 2>&1 &
  fi
  pid=$!
  started+=("$pid")
  sleep "$window_start"
  if ! alive "$pid" || { [[ $kind == ours ]] && ! grep -qx playing "$WORK/ours.out"; }; then
    echo "$kind is not playing ${window_start} s after start-up" >&2
    tail -20 "$WORK/$kind.log" >&2
    exit 1
  fi
  local a b x0 x1 rate
  x0=$(ticks "$server")
  a=$(ticks "$pid")
  sleep "$window_span"
  b=$(ticks "$pid")
  x1=$(ticks "$server")
  alive "$pid" || { echo "$kind ended before the window did" >&2; exit 1; }
  if [[ $kind == ours ]]; then
    wait "$pid" || { echo "clip_bench failed" >&2; tail -20 "$WORK/ours.log" >&2; exit 1; }
    local played
    played=$(sed -n 's/^position_ms=//p' "$WORK/ours.out")
    ((${played:-0} >= (window_start + window_span) * 1000 - 2000)) || {
      echo "ours stopped playing (at ${played:-?} ms)" >&2
      exit 1
    }
    rate=$(shown_rate_ours "$WORK/ours.out")
  else
    finish "$pid"
    rate=$(shown_rate_ffplay "$WORK/ffplay.log")
  fi
  echo "$(seconds $((b - a))) $(seconds $((x1 - x0))) $rate"
}

column() { awk -v c="$1" '{ print $c }' "$2"; }
med() { column "$1" "$2" | median; }
list() { column "$1" "$2" | paste -sd ' '; }

: >"$WORK/ours" && : >"$WORK/ffplay"
for ((r = 0; r < rounds; r++)); do
  play_window ours >>"$WORK/ours"
  size=$(sed -n 's/^preview=//p' "$WORK/ours.out")
  [[ $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "no preview size from clip_bench" >&2; exit 1; }
  play_window ffplay >>"$WORK/ffplay"
done
ours=$(med 1 "$WORK/ours")
theirs=$(med 1 "$WORK/ffplay")
ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 99) }')
echo "clip trimmer playing $(basename "$CLIP_1080P") in its $size preview, CPU over ${window_start}-$((window_start + window_span)) s after start-up (median of $rounds rounds):"
echo "  ours   $ours s   (rounds: $(list 1 "$WORK/ours"))"
echo "  ffplay $theirs s   (rounds: $(list 1 "$WORK/ffplay"); window $size)"
echo "  X server while ours played: $(med 2 "$WORK/ours") s; while ffplay played: $(med 2 "$WORK/ffplay") s"
echo "  ratio $ratio   (goal: at most $goal)"
shown=$(med 3 "$WORK/ours")
shown_ratio=$(awk -v s="$shown" -v f="$CLIP_FPS" 'BEGIN { printf "%.2f", s / f }')
echo "pictures shown a second over the same stretch (the file has $CLIP_FPS):"
echo "  ours   $shown   (rounds: $(list 3 "$WORK/ours"))"
echo "  ffplay $(med 3 "$WORK/ffplay")   (rounds: $(list 3 "$WORK/ffplay"))"
echo "  ours / file's rate $shown_ratio   (goal: at least $rate_goal)"
failed=0
awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r <= g) }' || {
  echo "FAIL: more CPU than ffplay playing the same file"
  failed=1
}
awk -v r="$shown_ratio" -v g="$rate_goal" 'BEGIN { exit !(r >= g) }' || {
  echo "FAIL: fewer pictures shown than the file has"
  failed=1
}
exit "$failed"
