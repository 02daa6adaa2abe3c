#!/usr/bin/env bash
# Re-encoding cut of minutes 10 to 50 of a 60-minute WAV to MP3 at 128 kbps: quandle-trim against
# ffmpeg with libmp3lame at 128k.
source "$(dirname "$0")/audio/bench_lib.bash" "$@"

wav=$(make_media noise-60min.wav 3600 -c:a pcm_s16le)
compare "re-encoding cut, min 10-50 of a 60-min WAV to MP3 128 kbps" 3 2400 mp3 \
  cut "$wav" --start 600 --end 3000 --reencode -- \
  -ss 600 -to 3000 -i "$wav" -c:a libmp3lame -b:a 128k @OUT@
