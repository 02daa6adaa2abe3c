#!/usr/bin/env bash
# Indirect join of two 1-minute 720p MP4s into H.264 (veryfast, no B-frames, 4 threads) at
# 2000 kbps with AAC at 128 kbps: quandle-trim (one encoder per stream for the whole join)
# against ffmpeg's concat filter with the same encoder settings.
source "$(dirname "$0")/video/bench_lib.bash" "$@"

a=$(media 720p-1min.mp4)
b="$WORK/second.mp4"
cp "$a" "$b"
compare "indirect join of two 1-min 720p MP4s to H.264 2000k + AAC 128k" 3 120 mp4 \
  join "$a" "$b" --indirect --video-codec H.264 --video-bitrate 2000k \
  --audio-codec AAC --audio-bitrate 128k --sample-rate 48000 -- \
  -i "$a" -i "$b" -filter_complex "[0:v][0:a][1:v][1:a]concat=n=2:v=1:a=1[v][a]" -map "[v]" -map "[a]" \
  -c:v libx264 -preset veryfast -bf 0 -threads 4 -b:v 2000k -c:a aac -b:a 128k -ar 48000 -ac 2 @OUT@
