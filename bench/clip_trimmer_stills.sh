#!/usr/bin/env bash
# Quandle Clip Trimmer's still latency, against ffmpeg in the same run: the time from a slider
# position to the still of that time painted in the preview, through the window's own code (the
# slider's message, the preview worker, the window's handler, the preview control's painting),
# offscreen (QT_QPA_PLATFORM=offscreen). The program bench/clip/clip_bench starts with the 1080p
# file (30 frames a second, key frames 2 s apart) on its command line and, once its first still
# is shown, moves the slider to 20 positions spread over the file, one still at a time. A still
# counts as shown once the exact frame of its time is painted (the key frame's picture that the
# window shows first is not enough).
# The reference decodes the same picture and writes it for each position, one process a still:
#   ffmpeg -ss T -i FILE -frames:v 1 -y out.bmp
# (an exact seek: the frames from the key frame at or before T decoded up to the one at T, as our
# still does; BMP: the picture turned into 24-bit RGB and written uncompressed, the work our still
# does before it is drawn.) For information, a JPEG written instead, and the seek and decode alone
# (-f null, no picture made) are timed too. ffmpeg's times include its start-up, ours the window's
# round trip and painting.
# Rounds alternate; the medians of the per-still times over all rounds are compared.
# Goal: ours / ffmpeg (BMP) <= 1. Media are made once under $1/bench-media/.
source "$(dirname "$0")/lib.bash" "$@"
source "$(dirname "$0")/clip_trimmer_media.bash"

bench=$BUILD/bench/clip/clip_bench
[[ -x $bench ]] || { echo "clip_bench not built in $BUILD" >&2; exit 1; }

rounds=3
goal=1.0
positions=()
for ((p = 25; p < 1000; p += 50)); do positions+=("$p"); done  # 1.5 s, 4.5 s, ... 58.5 s

# ms_since START: milliseconds from START (an $EPOCHREALTIME) to now.
ms_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", (b - a) * 1000 }'; }

: >"$WORK/ours" && : >"$WORK/bmp" && : >"$WORK/jpg" && : >"$WORK/null"
for ((r = 0; r < rounds; r++)); do
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$bench" stills "$CLIP_1080P" "${positions[@]}" \
    >"$WORK/stills" 2>"$WORK/stills.log" || {
    echo "clip_bench failed" >&2
    cat "$WORK/stills.log" >&2
    exit 1
  }
  (($(grep -c '^still ' "$WORK/stills") == ${#positions[@]})) || { echo "clip_bench left out stills" >&2; exit 1; }
  sed -n 's/.* ms=//p' "$WORK/stills" >>"$WORK/ours"
  for t in $(sed -n 's/.* seconds=\([^ ]*\).*/\1/p' "$WORK/stills"); do
    for ext in bmp jpg; do
      start=$EPOCHREALTIME
      "${FF[@]}" -ss "$t" -i "$CLIP_1080P" -frames:v 1 "$WORK/out.$ext"
      ms_since "$start" >>"$WORK/$ext"
    done
    start=$EPOCHREALTIME
    "${FF[@]}" -ss "$t" -i "$CLIP_1080P" -frames:v 1 -f null -
    ms_since "$start" >>"$WORK/null"
  done
done
check_output "$WORK/out.jpg" jpeg
[[ $(ffprobe -v error -show_entries stream=width,height -of csv=p=0 "$WORK/out.bmp") == 1920,1080 ]] || {
  echo "ffmpeg wrote no 1920x1080 picture" >&2
  exit 1
}

ours=$(median <"$WORK/ours")
bmp=$(median <"$WORK/bmp")
jpg=$(median <"$WORK/jpg")
null=$(median <"$WORK/null")
ratio=$(awk -v a="$ours" -v b="$bmp" 'BEGIN { printf "%.2f", a / b }')
n=$(wc -l <"$WORK/ours")
echo "clip trimmer exact still at a slider position, 1080p30 H.264, key frames 2 s apart (median of $n stills, $rounds rounds of ${#positions[@]}):"
awk -v a="$ours" -v b="$bmp" -v j="$jpg" -v z="$null" 'BEGIN {
  printf "  ours, slider to still painted     %7.1f ms\n", a
  printf "  ffmpeg, seek + decode + BMP        %7.1f ms\n", b
  printf "  ffmpeg, seek + decode + JPEG       %7.1f ms   (information)\n", j
  printf "  ffmpeg, seek + decode, no picture  %7.1f ms   (information)\n", z }'
echo "  ratio $ratio   (goal: at most $goal)"
awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r <= g) }' || {
  echo "FAIL: a still takes longer than ffmpeg's"
  exit 1
}
