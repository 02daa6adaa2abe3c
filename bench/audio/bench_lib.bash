# Shared by bench/audio_*.sh: long test media made once under <build>/bench-media/, and timing of
# quandle-trim against the ffmpeg command line doing the same work in the same run.
# Each measured command runs under GNU time (wall seconds, peak resident kilobytes); runs of the
# two programs alternate, and the medians are compared.

set -euo pipefail

BUILD=$(cd "${1:?build folder}" && pwd)
TRIM="$BUILD/dist/quandle-trim"
MEDIA="$BUILD/bench-media"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quandle-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$MEDIA"

if [[ ! -x "$TRIM" ]]; then
  echo "quandle-trim is not built: $TRIM" >&2
  exit 1
fi

# make_media NAME SECONDS ENCODER-ARGS...: stereo 44100 Hz noise (two different colours, so the
# channels differ and the encoder has real work) of SECONDS, written once.
make_media() {
  local name=$1 seconds=$2
  shift 2
  local path="$MEDIA/$name"
  if [[ ! -s "$path" ]]; then
    echo "making $path ($seconds s)" >&2
    ffmpeg -nostdin -hide_banner -loglevel error -y \
      -f lavfi -i "anoisesrc=color=pink:sample_rate=44100:amplitude=0.3:duration=$seconds:seed=11" \
      -f lavfi -i "anoisesrc=color=brown:sample_rate=44100:amplitude=0.3:duration=$seconds:seed=12" \
      -filter_complex "[0:a][1:a]amerge=inputs=2[a]" -map "[a]" "$@" "$path.part.${name##*.}"
    mv "$path.part.${name##*.}" "$path"
  fi
  # Read once so every timed run finds it in the page cache.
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

# compare TITLE RUNS EXPECTED-SECONDS TRIM-ARGS... -- FFMPEG-ARGS...
# Both commands write into their own folder ($WORK/trim, $WORK/ffmpeg; the ffmpeg arguments name
# the output as @OUT@). Checks that both outputs last EXPECTED-SECONDS (within 1 s), then prints
# the medians and the ratios quandle-trim / ffmpeg.
compare() {
  local title=$1 runs=$2 expected=$3
  shift 3
  local trim_args=() ffmpeg_args=()
  while (($#)) && [[ $1 != -- ]]; do trim_args+=("$1"); shift; done
  shift
  for a in "$@"; do ffmpeg_args+=("${a//@OUT@/$WORK/ffmpeg/out.mp3}"); done

  local trim_times=() trim_mem=() ff_times=() ff_mem=() t m
  for ((i = 0; i < runs; i++)); do
    read -r t m < <(run_timed "$WORK/trim" "$TRIM" "${trim_args[@]}" --out-dir "$WORK/trim")
    trim_times+=("$t"); trim_mem+=("$m")
    read -r t m < <(run_timed "$WORK/ffmpeg" ffmpeg -nostdin -hide_banner -loglevel error -y "${ffmpeg_args[@]}")
    ff_times+=("$t"); ff_mem+=("$m")
  done

  local ours theirs
  ours=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$WORK"/trim/*)
  theirs=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$WORK/ffmpeg/out.mp3")
  awk -v a="$ours" -v b="$theirs" -v e="$expected" 'BEGIN {
    if (a - e > 1 || e - a > 1 || b - e > 1 || e - b > 1) {
      printf "output lengths differ from %s s: quandle-trim %s s, ffmpeg %s s\n", e, a, b; exit 1 } }' >&2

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
