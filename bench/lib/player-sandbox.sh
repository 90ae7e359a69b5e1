# Sourced by the benchmarks that run the real player: a throw-away program
# folder, runtime folder and XDG folders under $T, removed on exit with the
# player ($PLAYER) and the X server ($XPID) they started.
# Usage: . "$(dirname "$0")/lib/player-sandbox.sh" BIN   (BIN holds sonvara and skins/)
T=$(mktemp -d)
XPID=
PLAYER=
cleanup() {
  [ -n "$PLAYER" ] && kill -KILL "$PLAYER" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  rm -rf "$T"
}
trap cleanup EXIT
# copy_player FOLDER DEST: the player of a bin folder, or of a build folder's
# bin/, with its audio module and skins, copied into DEST (made).
copy_player() {
  local bin=$1
  [ -x "$bin/sonvara" ] || bin=$1/bin
  [ -x "$bin/sonvara" ] || { echo "no player at $bin/sonvara" >&2; exit 2; }
  mkdir -p "$2" && cp "$bin/sonvara" "$bin/sonvara-audio.so" "$2/" && cp -r "$bin/skins" "$2/"
}
# make_song FILE: the benchmarks' playing file, 5 minutes of a 440 Hz tone
# under soft noise (no two frames of the waveform alike) as a 128 kbit/s MP3.
make_song() {
  ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=440:duration=300" -f lavfi -i "anoisesrc=d=300:a=0.05" \
    -filter_complex amix=inputs=2 -ac 2 -ar 44100 -c:a libmp3lame -b:a 128k "$1" || {
    echo "$(basename "$0"): ffmpeg could not make the test file" >&2; exit 2; }
}
# start_xvfb: a fresh Xvfb on a display number it picks itself ($XPID, ended
# with the sandbox) and DISPLAY set to it; false when it did not start.
start_xvfb() {
  exec 5>"$T/display"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XPID=$!
  for _ in $(seq 100); do [ -s "$T/display" ] && break; sleep 0.05; done
  [ -s "$T/display" ] || return 1
  export DISPLAY=:$(head -1 "$T/display")
}
# median COLUMN: the (lower) median of that column of the lines on stdin.
median() { awk -v c="$1" 'NF {print $c}' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# mb KB: kilobytes as megabytes with one decimal.
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
mkdir -p "$T/run" "$T/config" "$T/data" "$T/music"
chmod 700 "$T/run"
copy_player "$1" "$T/prog"
export XDG_RUNTIME_DIR=$T/run XDG_CONFIG_HOME=$T/config XDG_DATA_HOME=$T/data
