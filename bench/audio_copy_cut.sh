#!/usr/bin/env bash
# Copy cut of minutes 10 to 50 of a 60-minute 128 kbps MP3: quandle-trim against
# ffmpeg -ss 600 -to 3000 -i in.mp3 -c copy.
source "$(dirname "$0")/audio/bench_lib.bash" "$@"

mp3=$(make_media noise-60min-128k.mp3 3600 -c:a libmp3lame -b:a 128k)
compare "copy cut, min 10-50 of a 60-min 128 kbps MP3" 5 2400 mp3 \
  cut "$mp3" --start 600 --end 3000 -- \
  -ss 600 -to 3000 -i "$mp3" -c copy @OUT@
