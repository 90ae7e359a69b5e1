#!/bin/bash
# What the running player costs: the real program under Xvfb with the dummy
# audio output, a 5-minute 128 kbit/s MP3 made with ffmpeg, measured over a
# window of DURATION seconds (30 by default) after a short settling time:
#   - CPU seconds of all its threads (utime+stime from /proc/PID/task/*/stat,
#     and the scheduler's nanosecond runtime from .../schedstat beside it),
#   - voluntary context switches per second (the wake-ups), summed over
#     /proc/PID/task/*/status,
#   - the resident set size at the end,
# in three states: playing with the window shown (waveform and title running),
# stopped with the window shown (nothing moving), and playing with the window
# unmapped (nothing to draw). The floor is ffmpeg decoding the same DURATION
# seconds of the file to its null output. Each state runs RUNS times (3);
# the medians are printed, CPU scaled to 30 s.
# Goals: playing <= 0.18 s and <= 80 wake-ups/s; stopped <= 0.02 s and <= 5
# wake-ups/s; unmapped about the engine alone.
#   usage: bench/player_cpu.sh [build-folder or bin-folder] [runs] [seconds]
set -u
ARG=${1:-${SONVARA_BIN_DIR:-$(dirname "$0")/../build}}
RUNS=${2:-3}
DURATION=${3:-${CPU_SECONDS:-30}}
SETTLE=${SETTLE:-3}
SRC=$(cd "$(dirname "$0")/.." && pwd)
if [ -x "$ARG/sonvara" ]; then BIN=$ARG; else BIN=$ARG/bin; fi
[ -x "$BIN/sonvara" ] || { echo "no player at $BIN/sonvara" >&2; exit 2; }
for tool in Xvfb xdotool ffmpeg; do
  command -v "$tool" >/dev/null || { echo "player_cpu: $tool is not installed, skipped"; exit 0; }
done

. "$(dirname "$0")/lib/player-sandbox.sh" "$BIN"
export SDL_AUDIODRIVER=dummy SONVARA_DIALOG_ANSWERS=

SONG="$T/music/Artist- A rather long song title that does not fit the line.mp3"
ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=440:duration=300" -f lavfi -i "anoisesrc=d=300:a=0.05" \
  -filter_complex amix=inputs=2 -ac 2 -ar 44100 -c:a libmp3lame -b:a 128k "$SONG" || {
  echo "player_cpu: ffmpeg could not make the test file" >&2; exit 2; }

exec 5>"$T/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
for _ in $(seq 100); do [ -s "$T/display" ] && break; sleep 0.05; done
[ -s "$T/display" ] || { echo "player_cpu: Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$(head -1 "$T/display")

# The player's files; the config and the list are laid anew for every run
# because the player writes both back at its close.
lay_files() {  # $1: 1 = stopped, 0 = playing
  local cfg="[player]\r\nnoregext=1\r\nStop=$1\r\nPlayind=0\r\nPlaypos=0\r\nVolume=60\r\n"
  printf '#EXTM3U\r\n#EXTINF:300,Artist- A rather long song title that does not fit the line\r\n%s\r\n' "$SONG" >"$T/prog/CurPlayList.M3U"
  printf "$cfg" >"$T/prog/Config.ini"
}

# "ticks nanoseconds voluntary-switches" summed over the process's threads.
sample() {
  local pid=$1 ticks=0 ns=0 vol=0 t f
  for t in /proc/"$pid"/task/*; do
    f=$(cat "$t/stat" 2>/dev/null) || continue
    f=${f##*) }
    set -- $f
    ticks=$((ticks + ${12} + ${13}))
    read -r f _ <"$t/schedstat" 2>/dev/null && ns=$((ns + f))
    f=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null)
    vol=$((vol + ${f:-0}))
  done
  echo "$ticks $ns $vol"
}
HZ=$(getconf CLK_TCK)

# One run: prints "cpu-seconds-per-30s wakeups-per-second rss-kB schedstat-cpu-per-30s".
measure() {  # $1: playing | stopped | unmapped
  local stop=0
  [ "$1" = stopped ] && stop=1
  lay_files "$stop"
  QT_QPA_PLATFORM=xcb "$T/prog/sonvara" >>"$T/player.err" 2>&1 &
  PLAYER=$!
  local win=
  for _ in $(seq 400); do
    win=$(xdotool search --onlyvisible --name '^Sonvara v1\.0 beta$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    kill -0 "$PLAYER" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$win" ]; then echo "none"; kill -KILL "$PLAYER" 2>/dev/null; wait "$PLAYER" 2>/dev/null; PLAYER=; return; fi
  [ "$1" = unmapped ] && xdotool windowunmap "$win"
  sleep "$SETTLE"
  local a b
  a=$(sample "$PLAYER")
  sleep "$DURATION"
  b=$(sample "$PLAYER")
  local rss
  rss=$(awk '/^VmRSS/ {print $2}' /proc/"$PLAYER"/status)
  kill -TERM "$PLAYER" 2>/dev/null
  wait "$PLAYER" 2>/dev/null
  PLAYER=
  set -- $a $b
  awk -v t0="$1" -v n0="$2" -v v0="$3" -v t1="$4" -v n1="$5" -v v1="$6" -v hz="$HZ" -v d="$DURATION" -v rss="$rss" \
    'BEGIN { printf "%.3f %.1f %d %.3f\n", (t1 - t0) / hz * 30 / d, (v1 - v0) / d, rss, (n1 - n0) / 1e9 * 30 / d }'
}

# The median of column $1 over the lines on stdin.
median() { awk -v c="$1" '{print $c}' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "player_cpu: ${DURATION} s windows, $RUNS runs each, load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
# The floor: ffmpeg decoding the same seconds of the file, nothing else.
floor=""
for _ in $(seq "$RUNS"); do
  s=$( { /usr/bin/env time -f '%U %S' ffmpeg -nostdin -v error -t "$DURATION" -i "$SONG" -f null - ; } 2>&1 | tail -1)
  floor="$floor$(echo "$s" | awk -v d="$DURATION" '{printf "%.3f", ($1 + $2) * 30 / d}')"$'\n'
done
echo "floor: ffmpeg -f null decoding ${DURATION} s of audio: median $(echo -n "$floor" | median 1) s CPU per 30 s of audio"

for state in playing stopped unmapped; do
  rows=""
  for _ in $(seq "$RUNS"); do
    r=$(measure "$state")
    [ "$r" = none ] && { echo "$state: the window was not shown"; continue 2; }
    rows="$rows$r"$'\n'
  done
  printf '%-9s CPU %s s per 30 s (scheduler: %s s), wake-ups %s /s, RSS %s kB   (runs: %s)\n' "$state:" \
    "$(echo -n "$rows" | median 1)" "$(echo -n "$rows" | median 4)" "$(echo -n "$rows" | median 2)" \
    "$(echo -n "$rows" | median 3)" "$(echo -n "$rows" | awk '{printf "%s/%s ", $1, $2}')"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
