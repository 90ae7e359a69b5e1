#!/bin/bash
# What a kill -9 can lose: the time from a change until the files on disk
# hold it, on the real player. The volume is set over a private session bus
# (the panel's way) and an entry is handed over by a second start; the
# script polls Config.ini and CurPlayList.M3U until they show the change and
# prints the median and the longest delay of a few rounds. Target: at most
# 2 s for both.
#   usage: bench/session_save_delay.sh [build-folder or bin-folder] [rounds]
set -u
ARG=${1:-${SONVARA_BIN_DIR:-$(dirname "$0")/../build}}
ROUNDS=${2:-10}
SRC=$(cd "$(dirname "$0")/.." && pwd)
if [ -x "$ARG/sonvara" ]; then BIN=$ARG; else BIN=$ARG/bin; fi
[ -x "$BIN/sonvara" ] || { echo "no player at $BIN/sonvara" >&2; exit 2; }
command -v dbus-daemon >/dev/null && command -v dbus-send >/dev/null || { echo "no dbus-daemon" >&2; exit 2; }

. "$(dirname "$0")/lib/player-sandbox.sh" "$BIN"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen SONVARA_DIALOG_ANSWERS=
printf '[player]\r\nnoregext=1\r\n' > "$T/prog/Config.ini"
DBUS_PID=
trap 'cleanup; [ -n "$DBUS_PID" ] && kill "$DBUS_PID" 2>/dev/null' EXIT
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r DBUS_PID; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS

now_ms() { date +%s%3N; }
# Polls every 10 ms until the command succeeds; prints the milliseconds since $1.
wait_for() {
  local start=$1; shift
  for _ in $(seq 1 1000); do
    if "$@"; then echo $(( $(now_ms) - start )); return 0; fi
    sleep 0.01
  done
  echo 99999
}

"$T/prog/sonvara" >/dev/null 2>&1 &
PLAYER=$!
for _ in $(seq 1 200); do
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.sonvara /org/mpris/MediaPlayer2 \
    org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && break
  sleep 0.05
done

volume_delays=() entry_delays=()
for r in $(seq 1 "$ROUNDS"); do
  level=$(( (r * 7) % 90 + 5 ))
  start=$(now_ms)
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.sonvara /org/mpris/MediaPlayer2 \
    org.freedesktop.DBus.Properties.Set string:org.mpris.MediaPlayer2.Player string:Volume \
    "variant:double:0.$(printf %02d "$level")" >/dev/null
  volume_delays+=("$(wait_for "$start" grep -qs "Volume=$level" "$T/prog/Config.ini")")
  cp "$SRC/tests/fixtures/audio/tone.mp3" "$T/music/entry $r.mp3"
  start=$(now_ms)
  "$T/prog/sonvara" "$T/music/entry $r.mp3" >/dev/null 2>&1
  entry_delays+=("$(wait_for "$start" grep -qs "entry $r.mp3" "$T/prog/CurPlayList.M3U")")
  sleep 0.5
done

report() {
  local name=$1; shift
  local sorted; sorted=$(printf '%s\n' "$@" | sort -n)
  local median; median=$(sed -n "$(( ($# + 1) / 2 ))p" <<<"$sorted")
  local longest; longest=$(tail -1 <<<"$sorted")
  echo "$name: median ${median} ms, longest ${longest} ms (target 2000 ms)"
}
report "volume on disk after" "${volume_delays[@]}"
report "handed-over entry on disk after" "${entry_delays[@]}"
