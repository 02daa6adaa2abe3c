#!/usr/bin/env bash
# Direct cut of minutes 2 to 8 of a 10-minute 1080p H.264 + AAC MP4: quandle-trim against
# ffmpeg -ss 120 -to 480 -i in.mp4 -c copy.
source "$(dirname "$0")/video/bench_lib.bash" "$@"

in=$(media 1080p-10min.mp4)
compare "direct cut, min 2-8 of a 10-min 1080p MP4" 5 360 mp4 \
  cut "$in" --start 120 --end 480 --direct -- \
  -ss 120 -to 480 -i "$in" -c copy @OUT@
