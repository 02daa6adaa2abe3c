#!/usr/bin/env bash
# The waveform of an hour of sound (a 128 kbit/s stereo MP3, then AAC in .m4a), as a window gets it
# through the waveform worker (bench/waveform/waveform_bench), against
# `ffmpeg -v error -i FILE -f null -` in the same run: one decode of the whole file, the least a
# first look at a file can cost. Rounds alternate; medians are compared. Goals:
#   whole waveform   at most 0.8 x ffmpeg's time (the scan decodes stretches side by side)
#   first columns    within 0.2 s of asking
#   cached           a second opening, from the cache, within 0.1 s
#   memory           at most 10 MiB more than before asking (the process's peak resident memory
#                    against its resident memory before; a window showing the file without a
#                    waveform holds the rest)
# Times: ours from asking to the news (first columns, whole table), and the whole process under
# GNU time for comparison; ffmpeg's whole process. Media are made once under $1/bench-media/.
source "$(dirname "$0")/lib.bash" "$@"

program=$BUILD/bench/waveform/waveform_bench
[[ -x $program ]] || { echo "waveform_bench not built in $BUILD" >&2; exit 1; }

rounds=3
whole_goal=0.8
first_goal_ms=200
cached_goal_ms=100
memory_goal_kb=$((10 * 1024))

# hour NAME ENCODER-ARGS...: an hour of stereo 44100 Hz sound that changes (pink and brown noise
# under a slow swell, with pauses), made once; its path.
hour() {
  local name=$1
  shift
  make_once "$MEDIA/$name" encode \
    -f lavfi -i "anoisesrc=color=pink:sample_rate=44100:amplitude=0.3:duration=3600:seed=21" \
    -f lavfi -i "anoisesrc=color=brown:sample_rate=44100:amplitude=0.3:duration=3600:seed=22" \
    -filter_complex "[0:a][1:a]amerge=inputs=2,volume='0.2+0.8*abs(sin(PI*t/37))*gt(mod(t,60),3)':eval=frame[a]" \
    -map "[a]" "$@"
  cached "$MEDIA/$name"
}
mp3=$(hour sound-1h-128k.mp3 -c:a libmp3lame -b:a 128k)
m4a=$(hour sound-1h-128k.m4a -c:a aac -b:a 128k)

# value KEY LINE: the value of KEY=... in a line of key=value pairs.
value() { tr ' ' '\n' <<<"$2" | awk -F= -v k="$1" '$1 == k { print $2 }'; }

failed=0
echo "(medians of $rounds rounds; cores: $(nproc))"
for file in "$mp3" "$m4a"; do
  : >"$WORK/ours" && : >"$WORK/ffmpeg" && : >"$WORK/cached"
  for ((r = 0; r < rounds; r++)); do
    rm -rf "$WORK/cache"
    read -r t m < <(run_timed "$WORK/out" "$program" "$file" "$WORK/cache")
    line=$(<"$WORK/stdout")
    [[ $(value from_cache "$line") == 0 ]] || { echo "the first opening came from a cache" >&2; exit 1; }
    echo "$(value first_ms "$line") $(value complete_ms "$line") $t $(( $(value rss_peak_kb "$line") - $(value rss_before_kb "$line") ))" >>"$WORK/ours"
    read -r t m < <(run_timed "$WORK/out" "$program" "$file" "$WORK/cache")
    line=$(<"$WORK/stdout")
    [[ $(value from_cache "$line") == 1 ]] || { echo "the second opening did not use the cache" >&2; exit 1; }
    value complete_ms "$line" >>"$WORK/cached"
    read -r t m < <(run_timed "$WORK/out" ffmpeg -nostdin -v error -i "$file" -f null -)
    echo "$t" >>"$WORK/ffmpeg"
  done
  col() { awk -v c="$1" '{ print $c }' "$2" | median; }
  first=$(col 1 "$WORK/ours")
  whole=$(col 2 "$WORK/ours")
  process=$(col 3 "$WORK/ours")
  memory=$(col 4 "$WORK/ours")
  cached=$(median <"$WORK/cached")
  ffmpeg=$(median <"$WORK/ffmpeg")
  ratio=$(awk -v a="$whole" -v b="$ffmpeg" 'BEGIN { printf "%.2f", a / 1000 / b }')
  echo "waveform of $(basename "$file"):"
  echo "  whole waveform  ${whole} ms (whole process ${process} s); ffmpeg -f null ${ffmpeg} s; ratio $ratio (goal: at most $whole_goal)"
  echo "  first columns   ${first} ms (goal: at most $first_goal_ms)"
  echo "  from the cache  ${cached} ms (goal: at most $cached_goal_ms)"
  echo "  memory          +$((memory / 1024)) MiB (+$memory KiB; goal: at most +$((memory_goal_kb / 1024)) MiB)"
  awk -v r="$ratio" -v g="$whole_goal" 'BEGIN { exit !(r <= g) }' || { echo "FAIL: whole waveform"; failed=1; }
  awk -v a="$first" -v g="$first_goal_ms" 'BEGIN { exit !(a <= g) }' || { echo "FAIL: first columns"; failed=1; }
  awk -v a="$cached" -v g="$cached_goal_ms" 'BEGIN { exit !(a <= g) }' || { echo "FAIL: from the cache"; failed=1; }
  ((memory <= memory_goal_kb)) || { echo "FAIL: memory"; failed=1; }
done
exit "$failed"
