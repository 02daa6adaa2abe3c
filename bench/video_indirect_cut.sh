#!/usr/bin/env bash
# Indirect cut of one minute of a 720p MP4 to H.264 (veryfast, no B-frames, 4 threads) at
# 2000 kbps with AAC at 128 kbps: quandle-trim against ffmpeg with the same encoder settings.
source "$(dirname "$0")/video/bench_lib.bash" "$@"

in=$(media 720p-1min.mp4)
compare "indirect cut, 1 min of 720p to H.264 2000k + AAC 128k" 3 60 mp4 \
  cut "$in" --start 0 --end 60 --indirect --video-codec H.264 --video-bitrate 2000k \
  --audio-codec AAC --audio-bitrate 128k --sample-rate 48000 -- \
  -i "$in" -t 60 -c:v libx264 -preset veryfast -bf 0 -threads 4 -b:v 2000k \
  -c:a aac -b:a 128k -ar 48000 -ac 2 @OUT@
