# The Clip Trimmer benchmarks' input, sourced after lib.bash: 60 s of 1080p H.264 at 25 frames a
# second with a key frame every 2 s (every 50th frame, no others), and AAC sound; made once under
# the media folder. Sets CLIP_1080P to its path (read once, so it is in the page cache).
make_once "$MEDIA/clip_1080p_60s_g50.mp4" encode \
  -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=60 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 \
  -c:v libx264 -preset veryfast -g 50 -keyint_min 50 -sc_threshold 0 -pix_fmt yuv420p \
  -c:a aac -b:a 128k -shortest
CLIP_1080P=$(cached "$MEDIA/clip_1080p_60s_g50.mp4")
