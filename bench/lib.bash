# Shared by the benchmark scripts bench/*.sh, sourced with the build folder as its argument:
# the media folder (<build>/bench-media/, inputs made once and kept between runs), a scratch
# folder removed on exit, and timing of quandle-trim against the ffmpeg command line doing the
# same work in the same run. Each measured command runs under GNU time (wall seconds, peak
# resident kilobytes); runs of the two programs alternate, and the medians are compared.

set -euo pipefail

BUILD=$(cd "${1:?build folder}" && pwd)
TRIM="$BUILD/dist/quandle-trim"
MEDIA="$BUILD/bench-media"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quandle-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$MEDIA"
FF=(ffmpeg -nostdin -hide_banner -loglevel error -y)

# Stops the script unless quandle-trim is built.
require_trim() {
  if [[ ! -x "$TRIM" ]]; then
    echo "quandle-trim is not built: $TRIM" >&2
    exit 1
  fi
}

# make_once PATH MAKER ARGS...: unless PATH is there (and not empty), runs MAKER PART ARGS...,
# which writes PART (PATH.part.<extension>), then renames PART to PATH, so an interrupted run
# never leaves half a file under the final name.
make_once() {
  local path=$1 maker=$2
  shift 2
  [[ -s "$path" ]] && return
  echo "making $path" >&2
  local part="$path.part.${path##*.}"
  "$maker" "$part" "$@"
  mv "$part" "$path"
}

# encode OUT ARGS...: ffmpeg ARGS... OUT (a MAKER for make_once).
encode() {
  local out=$1
  shift
  "${FF[@]}" "$@" "$out"
}

# cached PATH: reads the file once, so every timed run finds it in the page cache; prints PATH.
cached() {
  cat "$1" >/dev/null
  echo "$1"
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

# Median of the numbers on stdin, one a line.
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

# print_ratios TITLE RUNS TRIM-SECONDS TRIM-KB FFMPEG-SECONDS FFMPEG-KB: the medians and the
# ratios quandle-trim / ffmpeg.
print_ratios() {
  awk -v title="$1" -v runs="$2" -v tt="$3" -v tm="$4" -v ft="$5" -v fm="$6" 'BEGIN {
    printf "%s (median of %d runs)\n", title, runs
    printf "  quandle-trim  %7.2f s  %7.1f MB\n", tt, tm / 1024
    printf "  ffmpeg        %7.2f s  %7.1f MB\n", ft, fm / 1024
    printf "  ratio time %.2f  memory %.2f   (goal: both at most 1.00)\n", (ft > 0 ? tt / ft : 0), tm / fm
  }'
}

# compare TITLE RUNS EXPECTED EXT TRIM-ARGS... -- FFMPEG-ARGS...
# Each side names its output @OUT@ (a file with extension EXT in its own folder, $WORK/trim and
# $WORK/ffmpeg); quandle-trim arguments without @OUT@ get --out-dir. EXPECTED is checked on both
# outputs (check_output), then the medians and the ratios are printed.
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

  print_ratios "$title" "$runs" \
    "$(printf '%s\n' "${trim_times[@]}" | median)" "$(printf '%s\n' "${trim_mem[@]}" | median)" \
    "$(printf '%s\n' "${ff_times[@]}" | median)" "$(printf '%s\n' "${ff_mem[@]}" | median)"
}
