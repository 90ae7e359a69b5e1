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
mkdir -p "$T/prog" "$T/run" "$T/config" "$T/data" "$T/music"
chmod 700 "$T/run"
cp "$1/sonvara" "$1/sonvara-audio.so" "$T/prog/" && cp -r "$1/skins" "$T/prog/"
export XDG_RUNTIME_DIR=$T/run XDG_CONFIG_HOME=$T/config XDG_DATA_HOME=$T/data
