#!/usr/bin/env bash
# Direct join of three 3-minute 720p MP4s: quandle-trim against ffmpeg's concat demuxer with
# -c copy.
source "$(dirname "$0")/video/bench_lib.bash" "$@"

a=$(media 720p-3min-1.mp4)
b=$(media 720p-3min-2.mp4)
c=$(media 720p-3min-3.mp4)
list="$WORK/list.txt"
printf "file '%s'\n" "$a" "$b" "$c" >"$list"
compare "direct join of three 3-min 720p MP4s" 5 540 mp4 \
  join "$a" "$b" "$c" --direct -- \
  -f concat -safe 0 -i "$list" -c copy @OUT@
