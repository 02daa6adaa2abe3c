#!/usr/bin/env bash
# Peak memory against the size of the work: the same job on a short input and on a long one,
# quandle-trim beside the ffmpeg command line doing the same work in the same run.
#   - re-encoding join of ten files to H.264 + AAC: ten 6-second files (1 min in all) against
#     ten 30-minute files (5 h in all);
#   - direct video cut (packets copied) of a 1-minute file against a 2-hour file.
# The inputs are small pictures (160x120) with a tone so that making them is quick; they are made
# once under <build>/bench-media/. Memory is the peak resident set (GNU time's %M); "growth" is
# the long job's peak less the short job's.
source "$(dirname "$0")/lib.bash" "$@"
require_trim

# Frame rates of the inputs: the direct cut keeps a common rate (the packet count is what a copy
# handles); the join inputs use a low one, since every frame is decoded and encoded again.
CUT_FPS=25
JOIN_FPS=10

# make_clip OUT SECONDS FPS: a 160x120 moving test picture (H.264, key frame every 2 s) with a
# 44.1 kHz AAC tone.
make_clip() {
  "${FF[@]}" -f lavfi -i "testsrc=size=160x120:rate=$3:duration=$2" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$2" \
    -c:v libx264 -preset veryfast -crf 30 -g $((2 * $3)) -pix_fmt yuv420p -c:a aac -b:a 64k \
    -movflags +faststart "$1"
}

# repeat_clip OUT SOURCE COUNT: SOURCE COUNT times over, packets copied.
repeat_clip() {
  local list="$WORK/repeat.txt"
  : >"$list"
  for ((i = 0; i < $3; i++)); do echo "file '$2'" >>"$list"; done
  "${FF[@]}" -f concat -safe 0 -i "$list" -c copy -movflags +faststart "$1"
}

small_path() { echo "$MEDIA/memory-$1"; }

make_once "$(small_path cut-1min.mp4)" make_clip 60 "$CUT_FPS"
make_once "$(small_path cut-2h.mp4)" repeat_clip "$(small_path cut-1min.mp4)" 120
make_once "$(small_path join-6s.mp4)" make_clip 6 "$JOIN_FPS"
make_once "$(small_path join-1min.mp4)" make_clip 60 "$JOIN_FPS"
make_once "$(small_path join-30min.mp4)" repeat_clip "$(small_path join-1min.mp4)" 30
cut_short=$(cached "$(small_path cut-1min.mp4)")
cut_long=$(cached "$(small_path cut-2h.mp4)")
join_short=$(cached "$(small_path join-6s.mp4)")
join_long=$(cached "$(small_path join-30min.mp4)")

# measure EXPECTED EXT TRIM-ARGS... -- FFMPEG-ARGS...: one run of each side; checks both outputs
# last EXPECTED seconds; prints "trim-kb ffmpeg-kb trim-s ffmpeg-s".
measure() {
  local expected=$1 ext=$2
  shift 2
  local trim_args=() ffmpeg_args=()
  while (($#)) && [[ $1 != -- ]]; do
    trim_args+=("$1")
    shift
  done
  shift
  for a in "$@"; do ffmpeg_args+=("${a//@OUT@/$WORK/ffmpeg/out.$ext}"); done
  local tt tm ft fm
  read -r tt tm < <(run_timed "$WORK/trim" "$TRIM" "${trim_args[@]}" --out-dir "$WORK/trim")
  check_output "$(find "$WORK/trim" -type f | head -1)" "$expected"
  read -r ft fm < <(run_timed "$WORK/ffmpeg" "${FF[@]}" "${ffmpeg_args[@]}")
  check_output "$WORK/ffmpeg/out.$ext" "$expected"
  echo "$tm $fm $tt $ft"
}

# The join's encoder settings, the same on both sides: H.264 (veryfast, no B-frames, 4 threads)
# at 200 kbps, AAC at 64 kbps, 44.1 kHz stereo.
TRIM_JOIN=(--indirect --video-codec H.264 --video-bitrate 200k --audio-codec AAC --audio-bitrate 64k
  --sample-rate 44100)
FF_JOIN=(-c:v libx264 -preset veryfast -bf 0 -threads 4 -b:v 200k -c:a aac -b:a 64k -ar 44100 -ac 2)

# join_args FILE: ten times FILE for quandle-trim, "--", then the ffmpeg arguments.
join_args() {
  local i inputs=() filter=""
  for ((i = 0; i < 10; i++)); do
    inputs+=(-i "$1")
    filter+="[$i:v][$i:a]"
  done
  printf '%s\n' join "$1" "$1" "$1" "$1" "$1" "$1" "$1" "$1" "$1" "$1" "${TRIM_JOIN[@]}" -- \
    "${inputs[@]}" -filter_complex "${filter}concat=n=10:v=1:a=1[v][a]" -map "[v]" -map "[a]" \
    "${FF_JOIN[@]}" @OUT@
}

mapfile -t args < <(join_args "$join_short")
read -r js_t js_f js_tt js_ft < <(measure 60 mp4 "${args[@]}")
mapfile -t args < <(join_args "$join_long")
read -r jl_t jl_f jl_tt jl_ft < <(measure 18000 mp4 "${args[@]}")
read -r cs_t cs_f cs_tt cs_ft < <(measure 58.5 mp4 cut "$cut_short" --start 1 --end 59 --direct -- \
  -ss 1 -to 59 -i "$cut_short" -c copy @OUT@)
read -r cl_t cl_f cl_tt cl_ft < <(measure 7198.5 mp4 cut "$cut_long" --start 1 --end 7199 --direct -- \
  -ss 1 -to 7199 -i "$cut_long" -c copy @OUT@)

awk -v js_t="$js_t" -v js_f="$js_f" -v jl_t="$jl_t" -v jl_f="$jl_f" \
    -v cs_t="$cs_t" -v cs_f="$cs_f" -v cl_t="$cl_t" -v cl_f="$cl_f" \
    -v jtt="$js_tt $jl_tt" -v jft="$js_ft $jl_ft" -v ctt="$cs_tt $cl_tt" -v cft="$cs_ft $cl_ft" 'BEGIN {
  mib = 1024
  print "peak memory (MiB) against the size of the work, one run each; seconds in brackets"
  printf "  %-44s %18s %18s %8s\n", "job", "quandle-trim", "ffmpeg", ""
  split(jtt, a, " "); split(jft, b, " ")
  printf "  %-44s %10.1f (%5.1f) %10.1f (%5.1f)\n", "re-encoding join, 10 x 6 s (1 min)", js_t / mib, a[1], js_f / mib, b[1]
  printf "  %-44s %10.1f (%5.1f) %10.1f (%5.1f)\n", "re-encoding join, 10 x 30 min (5 h)", jl_t / mib, a[2], jl_f / mib, b[2]
  printf "  %-44s %18.1f %18.1f\n", "  growth", (jl_t - js_t) / mib, (jl_f - js_f) / mib
  split(ctt, a, " "); split(cft, b, " ")
  printf "  %-44s %10.1f (%5.1f) %10.1f (%5.1f)\n", "direct cut of a 1-min file", cs_t / mib, a[1], cs_f / mib, b[1]
  printf "  %-44s %10.1f (%5.1f) %10.1f (%5.1f)\n", "direct cut of a 2-h file", cl_t / mib, a[2], cl_f / mib, b[2]
  printf "  %-44s %18.1f %18.1f\n", "  growth", (cl_t - cs_t) / mib, (cl_f - cs_f) / mib
  print "  (goal: quandle-trim grows by a few MiB at most)"
}'
