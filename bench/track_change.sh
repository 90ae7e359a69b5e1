#!/bin/bash
# Silence at a track change, through the player's own playlist: an M3U of
# three 1.5-s WAV tones (levels of +10000, -10000 and +10000 with a ripple,
# so that none comes near zero and each change is a change of sign), played
# from the first on SDL's disk driver, which writes into a FIFO that
# bench/lib/fifo-record.py records. For each change (bench/lib/track-gaps.py):
# the frames between the last loud frame of one tone and the first of the
# next, and the time between them as the device plays them, which also
# counts any time the device was closed. Medians over the changes of RUNS
# runs (3). Goal: no silent frame, at most 1 ms.
#   usage: bench/track_change.sh [build-folder or bin-folder] [runs]
set -u
ARG=${1:-${SONVARA_BIN_DIR:-$(dirname "$0")/../build}}
RUNS=${2:-3}
RATE=44000  # the player's device rate
LIB=$(cd "$(dirname "$0")" && pwd)/lib
if [ -x "$ARG/sonvara" ]; then BIN=$ARG; else BIN=$ARG/bin; fi
[ -x "$BIN/sonvara" ] || { echo "no player at $BIN/sonvara" >&2; exit 2; }

. "$LIB/player-sandbox.sh" "$BIN"
export SONVARA_DIALOG_ANSWERS= QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$T/device.fifo
RECORDER=
trap '[ -n "$RECORDER" ] && kill "$RECORDER" 2>/dev/null; cleanup' EXIT
python3 - "$T/music" <<'PY'
import math, struct, sys, wave
for n, level in ((1, 10000), (2, -10000), (3, 10000)):
    with wave.open("%s/tone %d.wav" % (sys.argv[1], n), "wb") as w:
        w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
        w.writeframes(b"".join(struct.pack("<hh", s, s) for s in
                               (int(level + 3000 * math.sin(2 * math.pi * 440 * i / 44100)) for i in range(66150))))
PY

changes=""
failed=0
for run in $(seq "$RUNS"); do
  printf '#EXTM3U\r\n' >"$T/prog/CurPlayList.M3U"
  for n in 1 2 3; do printf '#EXTINF:2,tone %s\r\n%s\r\n' "$n" "$T/music/tone $n.wav" >>"$T/prog/CurPlayList.M3U"; done
  printf '[player]\r\nnoregext=1\r\nStop=0\r\nPlayind=0\r\nPlaypos=0\r\nVolume=100\r\n' >"$T/prog/Config.ini"
  rm -f "$T/device.fifo" "$T/out"*
  mkfifo "$T/device.fifo"
  python3 "$LIB/fifo-record.py" "$T/device.fifo" "$T/out" >"$T/recorder" &
  RECORDER=$!
  until grep -q ready "$T/recorder" 2>/dev/null; do sleep 0.01; done
  "$T/prog/sonvara" 2>>"$T/player.err" &
  PLAYER=$!
  sleep 6.5  # three tones of 1.5 s, and the start
  kill -TERM "$PLAYER" 2>/dev/null; wait "$PLAYER" 2>/dev/null; PLAYER=
  kill "$RECORDER" 2>/dev/null; wait "$RECORDER" 2>/dev/null; RECORDER=
  found=$(python3 "$LIB/track-gaps.py" "$T/out" "$RATE")
  heard=$(echo "$found" | grep -c .)
  [ "$heard" -eq 2 ] || { echo "track_change: run $run heard $heard of 2 changes"; failed=1; }
  changes="$changes$found"$'\n'
done
echo "silence at a track change through the playlist (3 WAV tones, $RUNS runs): median $(echo "$changes" | median 1) frames" \
  "handed to the device, $(echo "$changes" | median 2) ms as it plays (changes: $(echo "$changes" | awk 'NF {printf "%s/%s ", $1, $2}'))"
exit "$failed"
