# Shared by bench/video_*.sh, on top of bench/lib.bash: the long video inputs, made once under
# <build>/bench-media/.

source "$(dirname "${BASH_SOURCE[0]}")/../lib.bash" "$@"
require_trim

# One minute of a moving test picture (SIZE, 25 fps, H.264 veryfast, key frame every 2 s) with a
# 48 kHz AAC tone.
make_minute() {  # OUT SIZE
  "${FF[@]}" -f lavfi -i "testsrc2=size=$2:rate=25:duration=60" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" \
    -c:v libx264 -preset veryfast -crf 26 -g 50 -pix_fmt yuv420p -c:a aac -b:a 128k \
    -movflags +faststart "$1"
}

# SOURCE repeated COUNT times into OUT without re-encoding.
repeat_file() {  # SOURCE COUNT OUT
  local list="$WORK/repeat.txt"
  : >"$list"
  for ((i = 0; i < $2; i++)); do echo "file '$1'" >>"$list"; done
  "${FF[@]}" -f concat -safe 0 -i "$list" -c copy -movflags +faststart "$3"
}

# make_video OUT NAME: writes the benchmark input NAME (see media) to OUT.
make_video() {
  case $2 in
    1080p-10min.mp4)
      make_minute "$WORK/minute.mp4" 1920x1080
      repeat_file "$WORK/minute.mp4" 10 "$1" ;;
    720p-1min.mp4) make_minute "$1" 1280x720 ;;
    720p-3min-*.mp4) repeat_file "$(media 720p-1min.mp4)" 3 "$1" ;;
    *) echo "unknown benchmark input $2" >&2; exit 1 ;;
  esac
}

# media NAME: the path of a benchmark input, made on first use and read once into the page cache:
#   1080p-10min.mp4   10 min of 1920x1080 (one minute repeated)
#   720p-1min.mp4     1 min of 1280x720
#   720p-3min-N.mp4   3 min of 1280x720, N = 1, 2, 3
media() {
  make_once "$MEDIA/video-$1" make_video "$1"
  cached "$MEDIA/video-$1"
}
