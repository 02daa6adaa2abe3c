#!/usr/bin/env bash
# Quandle Sound Trimmer playing a file named on its command line, against ffplay in the same run.
# Sound goes to SDL's dummy driver for both programs (it takes the samples at the real rate).
#  1. Playing: CPU seconds (user + system, all threads, from /proc/<pid>/stat) the program uses
#     between 5 s and 20 s after it was started, while it plays a 60 s file (a 192 kbps MP3, then
#     AAC in .m4a), against `ffplay -nodisp -autoexit` playing the same file over the same window.
#     The window leaves out start-up (the program loads the file and waits about a second before
#     it plays), so both sides are measured at steady playback. Rounds alternate; the medians are
#     compared. Goal: ours / ffplay <= 2.
#  2. Idle: the program once a 3 s file has played to its end and it sits with the file loaded:
#     CPU seconds over 10 s. Goal: next to none, taken as below 0.05 s (0.5 % of one core; five
#     ticks of the kernel's 10 ms accounting). The wake-ups per second are shown beside it.
# The program runs under an Xvfb server of its own with QT_QPA_PLATFORM=xcb, the platform users
# run, so the X connection's event handling is counted; the server's own CPU over each window is
# shown too (drawing the program makes it work). Set QUANDLE_BENCH_QPA=offscreen to compare.
# Media are made once under $1/bench-media/.
source "$(dirname "$0")/lib.bash" "$@"

program=$BUILD/dist/quandle-sound-trimmer/quandle-sound-trimmer
[[ -x $program ]] || { echo "quandle-sound-trimmer not built in $BUILD" >&2; exit 1; }

rounds=3
window_start=5  # s after start-up
window_span=15  # s
idle_span=10    # s
playing_goal=2.0
idle_goal=0.05  # CPU s per idle_span
tick=$(getconf CLK_TCK)

# noise NAME SECONDS ENCODER-ARGS...: stereo 44100 Hz noise of two colours, made once; its path.
noise() {
  local name=$1 seconds=$2
  shift 2
  make_once "$MEDIA/$name" encode \
    -f lavfi -i "anoisesrc=color=pink:sample_rate=44100:amplitude=0.3:duration=$seconds:seed=11" \
    -f lavfi -i "anoisesrc=color=brown:sample_rate=44100:amplitude=0.3:duration=$seconds:seed=12" \
    -filter_complex "[0:a][1:a]amerge=inputs=2[a]" -map "[a]" "$@"
  cached "$MEDIA/$name"
}
mp3=$(noise sound-60s-192k.mp3 60 -c:a libmp3lame -b:a 192k)
m4a=$(noise sound-60s-192k.m4a 60 -c:a aac -b:a 192k)
short=$(noise sound-3s-192k.mp3 3 -c:a libmp3lame -b:a 192k)

# Everything started here is ended on exit, then the scratch folder goes.
started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=${QUANDLE_BENCH_QPA:-xcb}
export XDG_RUNTIME_DIR=$WORK/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
server=0
if [[ $QT_QPA_PLATFORM == xcb ]]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  server=$!
  started+=("$server")
  for ((i = 0; i < 100; i++)); do [[ -s $WORK/display ]] && break; sleep 0.1; done
  [[ -s $WORK/display ]] || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
  export DISPLAY=:$(<"$WORK/display")
fi

# ticks PID: user + system clock ticks of the process (all its threads, ended ones included).
ticks() {
  local stat
  stat=$(<"/proc/$1/stat") || return 1
  local f
  read -r -a f <<<"${stat##*) }"  # fields from the 3rd (state) on: utime is the 14th, stime 15th
  echo $((f[11] + f[12]))
}

# switches PID: context switches of the live threads of the process (each wake-up is one).
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'
}

# has_thread PID NAME: whether a thread of the process has that name.
has_thread() { grep -qx "$2" /proc/"$1"/task/*/comm 2>/dev/null; }

alive() { kill -0 "$1" 2>/dev/null; }

# finish PID: ends a program that is still running.
finish() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

seconds() { awk -v t="$1" -v k="$tick" 'BEGIN { printf "%.2f", t / k }'; }

# play_window KIND FILE: starts ours or ffplay on FILE and prints "window-seconds total-seconds
# server-seconds": the CPU of the window, of start-up plus the window, and of the X server over
# the window.
play_window() {
  local kind=$1 file=$2 pid
  if [[ $kind == ours ]]; then
    "$program" "$file" >>"$WORK/ours.log" 2>&1 &
  else
    ffplay -v error -nodisp -autoexit "$file" >>"$WORK/ffplay.log" 2>&1 &
  fi
  pid=$!
  started+=("$pid")
  sleep "$window_start"
  if ! alive "$pid" || { [[ $kind == ours ]] && ! has_thread "$pid" audio_thread; }; then
    echo "$kind is not playing $file ${window_start} s after start-up" >&2
    tail -20 "$WORK/$kind.log" >&2
    exit 1
  fi
  local a x0=0 x1=0
  ((server)) && x0=$(ticks "$server")
  a=$(ticks "$pid")
  sleep "$window_span"
  local b
  b=$(ticks "$pid")
  ((server)) && x1=$(ticks "$server")
  alive "$pid" || { echo "$kind ended before the window did" >&2; exit 1; }
  finish "$pid"
  echo "$(seconds $((b - a))) $(seconds "$b") $(seconds $((x1 - x0)))"
}

# idle_window FILE: starts ours on a short FILE, waits until it has played it and stopped, and
# prints "cpu-seconds wake-ups-per-second server-seconds" over idle_span.
idle_window() {
  local file=$1 pid i
  "$program" "$file" >>"$WORK/ours.log" 2>&1 &
  pid=$!
  started+=("$pid")
  for ((i = 0; i < 100; i++)); do has_thread "$pid" audio_thread && break; sleep 0.1; done
  has_thread "$pid" audio_thread || { echo "ours did not start playing $file" >&2; exit 1; }
  for ((i = 0; i < 200; i++)); do has_thread "$pid" audio_thread || break; sleep 0.1; done
  has_thread "$pid" audio_thread && { echo "ours did not stop at the end of $file" >&2; exit 1; }
  sleep 2  # the position timer sees the end and stops
  local a b s0 s1 x0=0 x1=0
  ((server)) && x0=$(ticks "$server")
  a=$(ticks "$pid")
  s0=$(switches "$pid")
  sleep "$idle_span"
  b=$(ticks "$pid")
  s1=$(switches "$pid")
  ((server)) && x1=$(ticks "$server")
  alive "$pid" || { echo "ours ended while idle" >&2; exit 1; }
  finish "$pid"
  awk -v c="$(seconds $((b - a)))" -v s=$((s1 - s0)) -v n="$idle_span" -v x="$(seconds $((x1 - x0)))" \
    'BEGIN { printf "%s %.1f %s\n", c, s / n, x }'
}

column() { awk -v c="$1" '{ print $c }' "$2"; }
med() { column "$1" "$2" | median; }
list() { column "$1" "$2" | paste -sd ' '; }

failed=0
echo "(Qt platform: $QT_QPA_PLATFORM; CPU = user + system seconds; medians of $rounds rounds)"
for file in "$mp3" "$m4a"; do
  : >"$WORK/ours" && : >"$WORK/ffplay"
  for ((r = 0; r < rounds; r++)); do
    play_window ours "$file" >>"$WORK/ours"
    play_window ffplay "$file" >>"$WORK/ffplay"
  done
  ours=$(med 1 "$WORK/ours")
  theirs=$(med 1 "$WORK/ffplay")
  ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 99) }')
  echo "sound trimmer playing $(basename "$file"), CPU over ${window_start}-$((window_start + window_span)) s after start-up:"
  echo "  ours   $ours s   (rounds: $(list 1 "$WORK/ours"); with start-up $(med 2 "$WORK/ours") s)"
  echo "  ffplay $theirs s   (rounds: $(list 1 "$WORK/ffplay"); with start-up $(med 2 "$WORK/ffplay") s)"
  ((server)) && echo "  X server while ours played: $(med 3 "$WORK/ours") s; while ffplay played: $(med 3 "$WORK/ffplay") s"
  echo "  ratio $ratio   (goal: at most $playing_goal)"
  awk -v r="$ratio" -v g="$playing_goal" 'BEGIN { exit !(r <= g) }' || {
    echo "FAIL: more than $playing_goal times ffplay's CPU playing $(basename "$file")"
    failed=1
  }
done

: >"$WORK/idle"
for ((r = 0; r < rounds; r++)); do idle_window "$short" >>"$WORK/idle"; done
idle=$(med 1 "$WORK/idle")
echo "sound trimmer idle with $(basename "$short") played to its end, CPU over $idle_span s:"
echo "  ours   $idle s   (rounds: $(list 1 "$WORK/idle")); $(med 2 "$WORK/idle") wake-ups/s"
((server)) && echo "  X server meanwhile: $(med 3 "$WORK/idle") s"
echo "  goal: below $idle_goal s (0.5 % of one core)"
awk -v c="$idle" -v g="$idle_goal" 'BEGIN { exit !(c < g) }' || {
  echo "FAIL: the idle program used $idle CPU s in $idle_span s"
  failed=1
}
exit "$failed"
