# Shared by bench/video_*.sh: the long video inputs, made once under <build>/bench-media/, and
# timing of quandle-trim against the ffmpeg command line doing the same work in the same run.
# Each measured command runs under GNU time (wall seconds, peak resident kilobytes); runs of the
# two programs alternate, and the medians are compared.

set -euo pipefail

BUILD=$(cd "${1:?build folder}" && pwd)
TRIM="$BUILD/dist/quandle-trim"
MEDIA="$BUILD/bench-media"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quandle-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$MEDIA"
FF=(ffmpeg -nostdin -hide_banner -loglevel error -y)

if [[ ! -x "$TRIM" ]]; then
  echo "quandle-trim is not built: $TRIM" >&2
  exit 1
fi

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

# media NAME: the path of a benchmark input, made on first use and read once into the page cache:
#   1080p-10min.mp4   10 min of 1920x1080 (one minute repeated)
#   720p-1min.mp4     1 min of 1280x720
#   720p-3min-N.mp4   3 min of 1280x720, N = 1, 2, 3
media() {
  local path="$MEDIA/video-$1"
  if [[ ! -s "$path" ]]; then
    echo "making $path" >&2
    case $1 in
      1080p-10min.mp4)
        make_minute "$WORK/minute.mp4" 1920x1080
        repeat_file "$WORK/minute.mp4" 10 "$path.part.mp4" ;;
      720p-1min.mp4) make_minute "$path.part.mp4" 1280x720 ;;
      720p-3min-*.mp4) repeat_file "$(media 720p-1min.mp4)" 3 "$path.part.mp4" ;;
      *) echo "unknown benchmark input $1" >&2; exit 1 ;;
    esac
    mv "$path.part.mp4" "$path"
  fi
  cat "$path" >/dev/null
  echo "$path"
}

# run_timed OUT-FOLDER COMMAND...: runs the command with an empty OUT-FOLDER; prints "seconds kb".
run_timed() {
  local out=$1
  shift
  rm -rf "$out"
  mkdir -p "$out"
  /usr/bin/time -f '%e %M' -o "$WORK/time" "$@" >"$WORK/stdout" 2>"$WORK/stderr" || {
    echo "failed: $*" >&2
    cat "$WORK/stderr" >&2
    exit 1
  }
  cat "$WORK/time"
}

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# check_output FILE EXPECTED: EXPECTED is a length in seconds (within 1 s) or "jpeg".
check_output() {
  if [[ $2 == jpeg ]]; then
    [[ $(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$1") == mjpeg ]] && return
    echo "not a JPEG picture: $1" >&2
    exit 1
  fi
  local got
  got=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1")
  awk -v a="$got" -v e="$2" -v f="$1" 'BEGIN {
    if (a - e > 1 || e - a > 1) { printf "%s lasts %s s, not %s s\n", f, a, e; exit 1 } }' >&2
}

# compare TITLE RUNS EXPECTED EXT TRIM-ARGS... -- FFMPEG-ARGS...
# Each side names its output @OUT@ (a file with extension EXT in its own folder); quandle-trim
# arguments without @OUT@ get --out-dir. EXPECTED is checked on both outputs (check_output),
# then the medians and the ratios quandle-trim / ffmpeg are printed.
compare() {
  local title=$1 runs=$2 expected=$3 ext=$4
  shift 4
  local trim_args=() ffmpeg_args=() named=0
  while (($#)) && [[ $1 != -- ]]; do
    [[ $1 == *@OUT@* ]] && named=1
    trim_args+=("${1//@OUT@/$WORK/trim/out.$ext}")
    shift
  done
  shift
  ((named)) || trim_args+=(--out-dir "$WORK/trim")
  for a in "$@"; do ffmpeg_args+=("${a//@OUT@/$WORK/ffmpeg/out.$ext}"); done

  local trim_times=() trim_mem=() ff_times=() ff_mem=() t m
  for ((i = 0; i < runs; i++)); do
    read -r t m < <(run_timed "$WORK/trim" "$TRIM" "${trim_args[@]}")
    trim_times+=("$t"); trim_mem+=("$m")
    read -r t m < <(run_timed "$WORK/ffmpeg" "${FF[@]}" "${ffmpeg_args[@]}")
    ff_times+=("$t"); ff_mem+=("$m")
  done

  local ours
  ours=$(find "$WORK/trim" -type f | head -1)
  check_output "$ours" "$expected"
  check_output "$WORK/ffmpeg/out.$ext" "$expected"

  local tt tm ft fm
  tt=$(printf '%s\n' "${trim_times[@]}" | median)
  tm=$(printf '%s\n' "${trim_mem[@]}" | median)
  ft=$(printf '%s\n' "${ff_times[@]}" | median)
  fm=$(printf '%s\n' "${ff_mem[@]}" | median)
  awk -v title="$title" -v runs="$runs" -v tt="$tt" -v tm="$tm" -v ft="$ft" -v fm="$fm" 'BEGIN {
    printf "%s (median of %d runs)\n", title, runs
    printf "  quandle-trim  %7.2f s  %7.1f MB\n", tt, tm / 1024
    printf "  ffmpeg        %7.2f s  %7.1f MB\n", ft, fm / 1024
    printf "  ratio time %.2f  memory %.2f   (goal: both at most 1.00)\n", (ft > 0 ? tt / ft : 0), tm / fm
  }'
}
