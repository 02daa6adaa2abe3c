#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR with prefix /usr and checks that every file is where
# the Filesystem Hierarchy Standard wants it, that the launchers pass desktop-file-validate, that
# every program has its help pages and its icon in each hicolor size (a PNG of that size), that
# the manual page is a valid gzip file and that the installed quandle-trim runs.
set -euo pipefail
build=${1:?build folder}
dest=${2:?scratch folder}
rm -rf "$dest"
mkdir -p "$dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
root="$dest/usr"
fail=0
need() {
  for f in "$@"; do
    if [[ ! -e "$root/$f" ]]; then
      echo "missing: /usr/$f" >&2
      fail=1
    fi
  done
}
need bin/quandle-trim share/man/man1/quandle-trim.1.gz
for prog in quandle-sound-trimmer quandle-clip-trimmer; do
  need "bin/$prog" "share/$prog/setting.ini" "share/$prog/languages/english.ini" "share/$prog/images/converter_bk.png" \
       "share/applications/$prog.desktop"
  [[ -x "$root/bin/$prog" ]] || { echo "not executable: /usr/bin/$prog" >&2; fail=1; }
  desktop="$root/share/applications/$prog.desktop"
  if [[ -e "$desktop" ]]; then
    desktop-file-validate "$desktop" || fail=1
    grep -qx "Exec=$prog %F" "$desktop" || { echo "$desktop: Exec is not '$prog %F'" >&2; fail=1; }
    grep -qx "Icon=$prog" "$desktop" || { echo "$desktop: Icon is not '$prog'" >&2; fail=1; }
  fi
done
# Width and height of a PNG file ("16 16"), read from its header.
png_size() {
  local b
  b=($(od -An -tu1 -j16 -N8 "$1"))
  echo "$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] )) $(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))"
}
for prog in quandle-sound-trimmer quandle-clip-trimmer; do
  need "share/$prog/help/english.html" "share/$prog/help/german.html"
  for size in 16 32 48 64 128 256; do
    icon="share/icons/hicolor/${size}x${size}/apps/$prog.png"
    need "$icon"
    if [[ -e "$root/$icon" ]]; then
      [[ "$(head -c 8 "$root/$icon" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
        { echo "not a PNG: /usr/$icon" >&2; fail=1; }
      [[ "$(png_size "$root/$icon")" == "$size $size" ]] ||
        { echo "/usr/$icon is $(png_size "$root/$icon"), not $size $size" >&2; fail=1; }
    fi
  done
done
# Nothing beside the programs in bin/, nothing outside bin/ and share/.
extra=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name bin ! -name share)
[[ -z "$extra" ]] || { echo "unexpected in /usr: $extra" >&2; fail=1; }
extra=$(cd "$root/bin" && ls | grep -vx -e quandle-trim -e quandle-sound-trimmer -e quandle-clip-trimmer || true)
[[ -z "$extra" ]] || { echo "unexpected in /usr/bin: $extra" >&2; fail=1; }
gzip -t "$root/share/man/man1/quandle-trim.1.gz" || fail=1
zcat "$root/share/man/man1/quandle-trim.1.gz" | grep -q '^\.TH QUANDLE\\-TRIM 1' || { echo "man page has no title" >&2; fail=1; }
"$root/bin/quandle-trim" --version | grep -q '^quandle-trim ' || fail=1
exit $fail
