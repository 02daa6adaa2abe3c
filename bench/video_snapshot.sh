#!/usr/bin/env bash
# Still picture at 5:00 of a 10-minute 1080p H.264 MP4: quandle-trim against
# ffmpeg -ss 300 -i in.mp4 -frames:v 1 out.jpg.
source "$(dirname "$0")/video/bench_lib.bash" "$@"

in=$(media 1080p-10min.mp4)
compare "snapshot at 5:00 of a 1080p MP4" 9 jpeg jpg \
  snapshot "$in" --at 300 --out @OUT@ -- \
  -ss 300 -i "$in" -frames:v 1 @OUT@
