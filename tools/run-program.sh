#!/usr/bin/env bash
# Starts one of the two programs from its portable folder under <build>/dist/.
set -euo pipefail
build=${1:?build folder}
case "${2:-sound}" in
  sound|audio|sound-trimmer) folder=quandle-sound-trimmer ;;
  clip|video|clip-trimmer)   folder=quandle-clip-trimmer ;;
  *) echo "PROGRAM must be sound or clip (got '$2')" >&2; exit 2 ;;
esac
exe="$build/dist/$folder/$folder"
if [[ ! -x "$exe" ]]; then
  echo "$folder is not built yet: this checkout has no such program." >&2
  exit 1
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "There is no display to show $folder on (DISPLAY is not set). Start it from a desktop session," >&2
  echo "or under Xvfb: xvfb-run -a $exe" >&2
  exit 1
fi
exec "$exe"
