#!/usr/bin/env bash
# Re-encoding join of three 20-minute files (MP3, FLAC, WAV) into one MP3 at 128 kbps:
# quandle-trim against ffmpeg's concat filter with libmp3lame.
source "$(dirname "$0")/audio/bench_lib.bash" "$@"

a=$(make_media noise-20min-a.mp3 1200 -c:a libmp3lame -b:a 192k)
b=$(make_media noise-20min-b.flac 1200 -c:a flac)
c=$(make_media noise-20min-c.wav 1200 -c:a pcm_s16le)
compare "re-encoding join of three 20-min files (MP3, FLAC, WAV) into MP3 128 kbps" 3 3600 mp3 \
  join "$a" "$b" "$c" -- \
  -i "$a" -i "$b" -i "$c" -filter_complex "[0:a][1:a][2:a]concat=n=3:v=0:a=1[a]" -map "[a]" \
  -c:a libmp3lame -b:a 128k @OUT@
