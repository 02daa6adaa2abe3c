#!/usr/bin/env bash
# Exact cut of 3 minutes of a 1080p H.264 + AAC MP4 with 2-second groups of pictures, from and to
# frames between key frames: quandle-trim --exact against the ffmpeg command line's full
# re-encode of the same range (-c:v libx264 -preset veryfast, the sound copied) and against
# quandle-trim's direct cut, in the same run.
# Goals: at most 0.15 of the full re-encode's time, at most 3x the direct cut's, and an output
# within 10 % of the direct cut's size.
source "$(dirname "$0")/video/bench_lib.bash" "$@"

RUNS=${RUNS:-3}
in=$(media 1080p-10min.mp4)
start=120.52
end=300.52

exact_times=() direct_times=() ff_times=()
for ((i = 0; i < RUNS; i++)); do
  read -r t _ < <(run_timed "$WORK/exact" "$TRIM" cut "$in" --start "$start" --end "$end" --exact --out-dir "$WORK/exact")
  grep -q "could not be made exact" "$WORK/stderr" && { cat "$WORK/stderr" >&2; exit 1; }
  exact_times+=("$t")
  read -r t _ < <(run_timed "$WORK/direct" "$TRIM" cut "$in" --start "$start" --end "$end" --direct --out-dir "$WORK/direct")
  direct_times+=("$t")
  read -r t _ < <(run_timed "$WORK/ffmpeg" "${FF[@]}" -ss "$start" -to "$end" -i "$in" -map 0 \
    -c:v libx264 -preset veryfast -c:a copy "$WORK/ffmpeg/out.mp4")
  ff_times+=("$t")
done

exact_out=$(find "$WORK/exact" -type f | head -1)
direct_out=$(find "$WORK/direct" -type f | head -1)
check_output "$exact_out" 180
check_output "$WORK/ffmpeg/out.mp4" 180

awk -v runs="$RUNS" -v et="$(printf '%s\n' "${exact_times[@]}" | median)" \
  -v dt="$(printf '%s\n' "${direct_times[@]}" | median)" -v ft="$(printf '%s\n' "${ff_times[@]}" | median)" \
  -v es="$(stat -c %s "$exact_out")" -v ds="$(stat -c %s "$direct_out")" 'BEGIN {
  printf "exact cut, 3 min of a 1080p MP4 with 2-s GOPs (median of %d runs)\n", runs
  printf "  quandle-trim --exact   %7.2f s  %8.1f MB\n", et, es / 1048576
  printf "  quandle-trim --direct  %7.2f s  %8.1f MB\n", dt, ds / 1048576
  printf "  ffmpeg libx264 veryfast %6.2f s\n", ft
  printf "  exact / full re-encode %.3f (goal at most 0.15)\n", (ft > 0 ? et / ft : 0)
  printf "  exact / direct         %.2f (goal at most 3)\n", (dt > 0 ? et / dt : 0)
  printf "  size exact / direct    %.3f (goal 0.90 to 1.10)\n", (ds > 0 ? es / ds : 0)
  failed = 0
  if (ft <= 0 || et / ft > 0.15) { print "FAIL: more than 0.15 of the full re-encode'"'"'s time"; failed = 1 }
  if (dt <= 0 || et / dt > 3) { print "FAIL: more than 3 times the direct cut'"'"'s time"; failed = 1 }
  if (ds <= 0 || es / ds < 0.9 || es / ds > 1.1) { print "FAIL: size not within 10 % of the direct cut'"'"'s"; failed = 1 }
  exit failed
}'
