#!/bin/bash
# How long the player's process lives on after it is told to close while a
# track plays: from SIGTERM (which closes the window as the quit button does,
# saving the playlist and the settings) until the process has ended, with
# SDL's dummy and disk outputs. Prints the median of a few runs and checks
# that the playlist was saved each time. Target: at most 300 ms.
#   usage: bench/app_close.sh [build-folder or bin-folder] [runs]
set -u
ARG=${1:-${SONVARA_BIN_DIR:-$(dirname "$0")/../build}}
RUNS=${2:-5}
TARGET_MS=300
if [ -x "$ARG/sonvara" ]; then BIN=$ARG; else BIN=$ARG/bin; fi
[ -x "$BIN/sonvara" ] || { echo "no player at $BIN/sonvara" >&2; exit 2; }

. "$(dirname "$0")/lib/player-sandbox.sh" "$BIN"
ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=440:duration=60" -ac 1 "$T/music/long.mp3" || exit 2
export QT_QPA_PLATFORM=offscreen SONVARA_DIALOG_ANSWERS=no SDL_DISKAUDIOFILE=$T/out.raw

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

status=0
for driver in dummy disk; do
  export SDL_AUDIODRIVER=$driver
  times=()
  for _ in $(seq "$RUNS"); do
    rm -f "$T/prog/CurPlayList.M3U"
    "$T/prog/sonvara" "$T/music/long.mp3" 2>/dev/null &
    PLAYER=$!
    sleep 2
    start=$(now_ms)
    kill -TERM "$PLAYER"
    wait "$PLAYER"
    times+=($(( $(now_ms) - start )))
    PLAYER=
    grep -q long.mp3 "$T/prog/CurPlayList.M3U" 2>/dev/null || { echo "$driver: the playlist was not saved"; status=1; }
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (RUNS + 1) / 2 ))p")
  echo "close while playing ($driver output): median ${median} ms of ${times[*]} (target ${TARGET_MS} ms)"
  [ "$median" -le "$TARGET_MS" ] || status=1
done
exit $status
