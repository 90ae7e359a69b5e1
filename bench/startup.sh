#!/bin/bash
# Start-up time of the player with a large restored playlist: a
# CurPlayList.M3U of 100,000 entries (a few existing .mp3 files, the rest
# paths that do not exist; titles of 20 to 120 characters) beside the built
# program, "Stop" = 1 in Config.ini so that nothing plays. Measures the time
# from the process start until
#   - the main window with the caption "Sonvara v1.0 beta" is mapped on an
#     X server (Xvfb, when installed), and
#   - the single-instance socket answers (offscreen, no X server needed),
# for an empty playlist and for the large one, and prints the median of a few
# runs. Target: at most 2 s with the large playlist. Also runs the ReadM3U
# benchmark when it is built.
#   usage: bench/startup.sh [build-folder or bin-folder] [runs] [entries]
set -u
ARG=${1:-${SONVARA_BIN_DIR:-$(dirname "$0")/../build}}
RUNS=${2:-3}
ENTRIES=${3:-100000}
TARGET_MS=2000
SRC=$(cd "$(dirname "$0")/.." && pwd)
if [ -x "$ARG/sonvara" ]; then BIN=$ARG; BUILD=$ARG/..; else BIN=$ARG/bin; BUILD=$ARG; fi
[ -x "$BIN/sonvara" ] || { echo "no player at $BIN/sonvara" >&2; exit 2; }

. "$(dirname "$0")/lib/player-sandbox.sh" "$BIN"
for i in 1 2 3 4 5; do cp "$SRC/tests/fixtures/audio/tone.mp3" "$T/music/real $i.mp3"; done
export SDL_AUDIODRIVER=dummy SONVARA_DIALOG_ANSWERS=
SOCKET="$T/run/esgfgjhk;kljihugjyfg"

write_config() {
  printf '[player]\r\nnoregext=1\r\nStop=1\r\nPlayind=%s\r\nPlaypos=0\r\n' "$1" > "$T/prog/Config.ini"
}

# The large playlist: every 20,000th entry is a real file.
python3 - "$T/prog/CurPlayList.M3U.big" "$T/music" "$ENTRIES" <<'EOF'
import random, sys
out, music, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
rnd = random.Random(7)
words = ["Artist", "Group", "Song", "Remix", "Live", "Ночь", "Город", "Песня", "Dance", "Version", "feat.", "Mix"]
with open(out, "w", encoding="utf-8", newline="") as f:
    f.write("#EXTM3U\r\n")
    for i in range(n):
        length = rnd.randint(20, 120)
        title = ""
        while len(title) < length:
            title += rnd.choice(words) + " "
        title = title[:length]
        if i % 20000 == 0:
            path = "%s/real %d.mp3" % (music, i // 20000 % 5 + 1)
        else:
            path = "/media/music/folder %d/%s %d.mp3" % (i // 100, title[:30].strip(), i)
        f.write("#EXTINF:%d,%s\r\n%s\r\n" % (rnd.randint(60, 600), title, path))
EOF

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# One start; $1: "window" or "socket". Prints the milliseconds until it was
# seen, or "over<N>" when it was not seen within WAIT_MS.
WAIT_MS=${WAIT_MS:-30000}
measure() {
  rm -f "$SOCKET"
  local start seen="over$WAIT_MS"
  start=$(now_ms)
  if [ "$1" = window ]; then
    QT_QPA_PLATFORM=xcb "$T/prog/sonvara" 2>>"$T/player.err" &
    PLAYER=$!
    while [ $(( $(now_ms) - start )) -lt "$WAIT_MS" ]; do
      if xdotool search --onlyvisible --name '^Sonvara v1\.0 beta$' >/dev/null 2>&1; then seen=$(( $(now_ms) - start )); break; fi
      kill -0 "$PLAYER" 2>/dev/null || break
      sleep 0.005
    done
  else
    QT_QPA_PLATFORM=offscreen "$T/prog/sonvara" 2>>"$T/player.err" &
    PLAYER=$!
    while [ $(( $(now_ms) - start )) -lt "$WAIT_MS" ]; do
      if [ -S "$SOCKET" ] && python3 -c "import socket,sys; s=socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])" "$SOCKET" 2>/dev/null; then
        seen=$(( $(now_ms) - start )); break
      fi
      kill -0 "$PLAYER" 2>/dev/null || break
      sleep 0.005
    done
  fi
  kill -TERM "$PLAYER" 2>/dev/null
  wait "$PLAYER" 2>/dev/null
  PLAYER=
  echo "$seen"
}

# The median of the runs; runs that were not seen in time count as the slowest.
median() { tr ' ' '\n' | grep -v '^$' | sed "s/^over/999999999 over/" | sort -n | awk '{a[NR]=$NF} END {print a[int((NR+1)/2)]}'; }

modes="socket"
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  exec 5>"$T/display"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XPID=$!
  for _ in $(seq 100); do [ -s "$T/display" ] && break; sleep 0.05; done
  if [ -s "$T/display" ]; then
    export DISPLAY=:$(head -1 "$T/display")
    modes="window socket"
  fi
fi

failed=0
for mode in $modes; do
  for list in empty big; do
    times=""
    for _ in $(seq "$RUNS"); do
      # The player rewrites both files at its close: lay them anew each run.
      if [ "$list" = big ]; then
        cp "$T/prog/CurPlayList.M3U.big" "$T/prog/CurPlayList.M3U"; write_config 50000
      else
        rm -f "$T/prog/CurPlayList.M3U"; write_config 0
      fi
      t=$(measure "$mode")
      times="$times $t"
      # One start that was not seen in time is the figure: spare the others.
      case "$t" in over*) break ;; esac
    done
    m=$(echo "$times" | median)
    entries=0; [ "$list" = big ] && entries=$ENTRIES
    what="main window shown"; [ "$mode" = socket ] && what="socket answers (offscreen)"
    echo "startup, $entries entries restored, until $what: median $m ms (runs:$times)"
    if [ "$list" = big ]; then
      case "$m" in
        ''|*[!0-9]*) failed=1 ;;
        *) [ "$m" -le "$TARGET_MS" ] || failed=1 ;;
      esac
    fi
  done
done
saved=$(grep -c '^#EXTINF' "$T/prog/CurPlayList.M3U" 2>/dev/null || echo 0)
echo "entries written back at the last close: $saved of $ENTRIES"
[ "$saved" -eq "$ENTRIES" ] || failed=1

if [ -x "$BUILD/bench/bench_playlist_m3u" ]; then
  echo "ReadM3U alone:"
  QT_QPA_PLATFORM=offscreen "$BUILD/bench/bench_playlist_m3u" --benchmark_filter=ReadM3U 2>&1 | grep -E "^BM_"
fi
[ "$failed" -eq 0 ] && echo "PASS (target: at most $TARGET_MS ms with $ENTRIES entries)" || echo "FAIL (target: at most $TARGET_MS ms with $ENTRIES entries)"
exit "$failed"
