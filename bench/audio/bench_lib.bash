# Shared by bench/audio_*.sh, on top of bench/lib.bash: the long noise inputs, made once under
# <build>/bench-media/.

source "$(dirname "${BASH_SOURCE[0]}")/../lib.bash" "$@"
require_trim

# make_media NAME SECONDS ENCODER-ARGS...: stereo 44100 Hz noise (two different colours, so the
# channels differ and the encoder has real work) of SECONDS, written once; prints its path.
make_media() {
  local name=$1 seconds=$2
  shift 2
  make_once "$MEDIA/$name" encode \
    -f lavfi -i "anoisesrc=color=pink:sample_rate=44100:amplitude=0.3:duration=$seconds:seed=11" \
    -f lavfi -i "anoisesrc=color=brown:sample_rate=44100:amplitude=0.3:duration=$seconds:seed=12" \
    -filter_complex "[0:a][1:a]amerge=inputs=2[a]" -map "[a]" "$@"
  cached "$MEDIA/$name"
}
