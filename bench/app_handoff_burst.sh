#!/bin/bash
# Reliability of the single-instance hand-off: bursts of 20 second instances
# started at the same moment, one path each, while a first instance runs.
# Prints, per burst, how many paths arrived (exactly once each), the slowest
# and the median exit time of the second instances and their exit codes;
# fails when a path is lost or doubled, a second instance does not exit 0
# within 3 s, or the first instance does not stay up.
#   usage: bench/app_handoff_burst.sh [bin-folder] [bursts]   (KEEP=1 keeps the temp folder)
set -u
BIN=${1:-${SONVARA_BIN_DIR:-$(dirname "$0")/../build-app/bin}}
BURSTS=${2:-3}
SECONDS_PER_BURST=20
SRC=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$BIN/bin/sonvara" ] && BIN=$BIN/bin   # a build folder will do too
[ -x "$BIN/sonvara" ] || { echo "no player at $BIN/sonvara" >&2; exit 2; }

T=$(mktemp -d)
FIRST=
cleanup() { [ -n "$FIRST" ] && kill -KILL "$FIRST" 2>/dev/null; if [ -n "${KEEP:-}" ]; then echo "kept: $T" >&2; else rm -rf "$T"; fi; }
trap cleanup EXIT
mkdir -p "$T/prog" "$T/run" "$T/config" "$T/data" "$T/home" "$T/music"
chmod 700 "$T/run"
cp "$BIN/sonvara" "$BIN/sonvara-audio.so" "$T/prog/" && cp -r "$BIN/skins" "$T/prog/"
printf '[player]\r\nnoregext=1\r\n' > "$T/prog/Config.ini"
export XDG_RUNTIME_DIR=$T/run XDG_CONFIG_HOME=$T/config XDG_DATA_HOME=$T/data HOME=$T/home
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy SONVARA_DIALOG_ANSWERS=
SOCKET="$T/run/esgfgjhk;kljihugjyfg"

"$T/prog/sonvara" 2>"$T/first.err" &
FIRST=$!
for _ in $(seq 200); do [ -S "$SOCKET" ] && break; sleep 0.05; done
[ -S "$SOCKET" ] || { echo "the first instance did not come up" >&2; exit 1; }

failed=0
total=0
for burst in $(seq "$BURSTS"); do
  : > "$T/results"
  for i in $(seq "$SECONDS_PER_BURST"); do
    cp "$SRC/tests/fixtures/audio/tone.mp3" "$T/music/b${burst}_$i.mp3"
  done
  # Every second instance waits at the same gate, then all start together.
  mkfifo "$T/gate"
  for i in $(seq "$SECONDS_PER_BURST"); do
    (
      read -r _ < "$T/gate"
      s=$(date +%s%N)
      "$T/prog/sonvara" "$T/music/b${burst}_$i.mp3" 2>/dev/null
      rc=$?
      e=$(date +%s%N)
      echo "$rc $(( (e - s) / 1000000 ))" >> "$T/results"
    ) &
  done
  sleep 0.2
  exec 3>"$T/gate"; exec 3>&-
  wait $(jobs -p | grep -v "^$FIRST\$") 2>/dev/null
  rm -f "$T/gate"
  total=$((total + SECONDS_PER_BURST))

  nonzero=$(awk '$1 != 0' "$T/results" | wc -l)
  slow=$(awk '$2 > 3000' "$T/results" | wc -l)
  max=$(awk '{print $2}' "$T/results" | sort -n | tail -1)
  median=$(awk '{print $2}' "$T/results" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  alive=yes; kill -0 "$FIRST" 2>/dev/null || alive=no
  echo "burst $burst: $(wc -l < "$T/results") second instances, exit codes other than 0: $nonzero," \
       "slower than 3 s: $slow, slowest ${max} ms, median ${median} ms, first instance up: $alive"
  [ "$nonzero" -eq 0 ] && [ "$slow" -eq 0 ] && [ "$alive" = yes ] || failed=1
done

kill -TERM "$FIRST"
wait "$FIRST"; rc=$?
FIRST=
echo "first instance exit code after SIGTERM: $rc"
[ "$rc" -eq 0 ] || failed=1

# Every path exactly once in the saved playlist.
lost=0; doubled=0
tr -d '\r' < "$T/prog/CurPlayList.M3U" > "$T/playlist.txt"
for f in "$T"/music/*.mp3; do
  n=$(grep -cxF "$f" "$T/playlist.txt")
  [ "$n" -eq 0 ] && lost=$((lost + 1))
  [ "$n" -gt 1 ] && doubled=$((doubled + 1))
done
echo "paths forwarded: $total, arrived exactly once: $((total - lost - doubled)), lost: $lost, doubled: $doubled"
[ "$lost" -eq 0 ] && [ "$doubled" -eq 0 ] || failed=1
[ "$failed" -eq 0 ] && echo "PASS" || echo "FAIL"
exit "$failed"
