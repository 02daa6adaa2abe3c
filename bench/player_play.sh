#!/usr/bin/env bash
# Preview player benchmarks, under one Xvfb server:
#  1. CPU: 20 s of a 1080p H.264 + AAC file with its pictures shown in a 640x360 preview control,
#     against ffplay playing the same 20 s in a 640x360 window. Goal: CPU seconds (user + system)
#     of the player <= ffplay's, summed over alternating rounds of the same run.
#  2. Memory: a 2-hour file played 8 s from the start and 12 s from its middle. Goal: the
#     read-ahead stays within its time bounds (10 s of audio packets queued, 5 s of decoded sound
#     waiting), so the peak memory does not depend on the file's length: it is compared with the
#     same run on a 60 s file of the same encoding.
# Sound goes to SDL's dummy driver for both programs. Media are made once under $1/bench-media/.
source "$(dirname "$0")/lib.bash" "$@"
bench=$BUILD/bench/player/player_bench
[[ -x $bench ]] || { echo "player_bench not built in $BUILD"; exit 1; }
media=$MEDIA

make_media() {  # name, ffmpeg arguments...
  local name=$1
  shift
  make_once "$media/$name" encode "$@"
}
make_media player_1080p.mp4 -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=22 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=22 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k -shortest
make_media player_60s.mp4 -f lavfi -i testsrc2=size=640x360:rate=25:duration=60 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 \
  -c:v libx264 -preset veryfast -b:v 300k -pix_fmt yuv420p -c:a aac -b:a 64k -shortest
make_media player_2h.mp4 -stream_loop 119 -i "$media/player_60s.mp4" -c copy

export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/quandle-xdg.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
out=$WORK

inner=$out/inner.sh
cat >"$inner" <<EOF
set -e
t() { /usr/bin/time -f "%U %S %M" -a -o "\$1" "\${@:2}" >>"$out/stdout" 2>>"$out/stderr"; }
for round in 1 2 3; do
  t "$out/ours_cpu" "$bench" "$media/player_1080p.mp4" 20
  t "$out/ffplay_cpu" ffplay -v error -autoexit -t 20 -x 640 -y 360 "$media/player_1080p.mp4"
done
t "$out/long_mem" "$bench" "$media/player_2h.mp4" 20 500 8
t "$out/short_mem" "$bench" "$media/player_60s.mp4" 20 500 8
t "$out/long_probe" ffprobe -v error -show_entries format=duration "$media/player_2h.mp4"
t "$out/short_probe" ffprobe -v error -show_entries format=duration "$media/player_60s.mp4"
EOF
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$inner"

cpu() { awk '{ s += $1 + $2 } END { printf "%.2f", s }' "$1"; }
ours=$(cpu "$out/ours_cpu")
theirs=$(cpu "$out/ffplay_cpu")
ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')
echo "player 1080p, 3 x 20 s with pictures: ${ours} CPU s; ffplay: ${theirs} CPU s; ratio ${ratio} (goal <= 1)"

peak() { awk '{ printf "%.1f", $3 / 1024 }' "$1"; }
echo "player 2-hour file, peak memory $(peak "$out/long_mem") MiB; same run on a 60 s file: $(peak "$out/short_mem") MiB"
echo "  (ffprobe opening the same two files: $(peak "$out/long_probe") MiB and $(peak "$out/short_probe") MiB;"
echo "   the difference is the container's sample index, not the read-ahead)"
grep played_ms "$out/stdout" | tail -2 | sed 's/^/  read-ahead seen: /'
echo "  (bounds: 10 s of audio packets, 5 s of decoded sound; with both streams the video packets"
echo "   read alongside reach about 15 s, the audio queue plus the sound already decoded)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1) }' || { echo "FAIL: the player used more CPU than ffplay"; exit 1; }
