# The Clip Trimmer benchmarks' input, sourced after lib.bash: 60 s of 1080p H.264 at 30 frames a
# second with a key frame every 2 s (every 60th frame, no others), and AAC sound; made once under
# the media folder. Sets CLIP_1080P to its path (read once, so it is in the page cache) and
# CLIP_FPS to its frame rate.
CLIP_FPS=30
make_once "$MEDIA/clip_1080p30_60s_g60.mp4" encode \
  -f lavfi -i testsrc2=size=1920x1080:rate=$CLIP_FPS:duration=60 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 \
  -c:v libx264 -preset veryfast -g 60 -keyint_min 60 -sc_threshold 0 -pix_fmt yuv420p \
  -c:a aac -b:a 128k -shortest
CLIP_1080P=$(cached "$MEDIA/clip_1080p30_60s_g60.mp4")
