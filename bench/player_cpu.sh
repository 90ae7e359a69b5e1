#!/bin/bash
# What the running player costs: the real program under Xvfb with the dummy
# audio output, a 5-minute 128 kbit/s MP3 made with ffmpeg, measured over a
# window of DURATION seconds (30 by default) after a short settling time:
#   - CPU seconds of all its threads (utime+stime from /proc/PID/task/*/stat,
#     and the scheduler's nanosecond runtime from .../schedstat beside it),
#   - voluntary context switches per second (the wake-ups), counted thread by
#     thread over /proc/PID/task/*/status (a thread that starts in the window
#     counts from zero; one that ends in it is lost, a few switches at most),
#   - the resident set size at the end,
# in these states: playing with the window shown (waveform running, a title
# that fits), the same with a title too long for its line (it scrolls),
# paused and stopped with the window shown (nothing moving), and playing
# with the window unmapped (nothing to draw). Beside the whole process's
# wake-ups, those of its audio threads: SDL's device thread and the audio
# library's own (the threads other than the main one that keep the
# program's name). Paused and stopped are measured from IDLE_SETTLE (4) s
# on, past the 3 s the output stays open after the last sound. Two floors beside them: ffmpeg
# decoding the same DURATION seconds of the file to its null output, and the
# engine alone (bench/engine_cpu: the audio library playing the file with the
# same output and no window), when it has been built. Each state runs RUNS
# times (3); the medians are printed, CPU scaled to 30 s, with the X server's
# own CPU over the same window. BENCH_DISPLAY=:N (and BENCH_XSERVER_PID) runs
# on that X server, a real Xorg say, instead of a fresh Xvfb.
# Goals: playing <= 0.18 s and <= 80 wake-ups/s; paused and stopped <= 0.02 s
# and <= 5 wake-ups/s, none of them on an audio thread; unmapped about the
# engine alone.
#   usage: bench/player_cpu.sh [build-folder or bin-folder] [runs] [seconds]
set -u
ARG=${1:-${SONVARA_BIN_DIR:-$(dirname "$0")/../build}}
RUNS=${2:-3}
DURATION=${3:-${CPU_SECONDS:-30}}
SETTLE=${SETTLE:-3}
IDLE_SETTLE=${IDLE_SETTLE:-4}
SRC=$(cd "$(dirname "$0")/.." && pwd)
if [ -x "$ARG/sonvara" ]; then BIN=$ARG; else BIN=$ARG/bin; fi
[ -x "$BIN/sonvara" ] || { echo "no player at $BIN/sonvara" >&2; exit 2; }
for tool in Xvfb xdotool ffmpeg; do
  command -v "$tool" >/dev/null || { echo "player_cpu: $tool is not installed, skipped"; exit 0; }
done

. "$(dirname "$0")/lib/player-sandbox.sh" "$BIN"
export SDL_AUDIODRIVER=dummy SONVARA_DIALOG_ANSWERS=

SONG="$T/music/Artist- A rather long song title that does not fit the line.mp3"
LONG_SONG="$T/music/Artist- A rather long song title that does not fit the line, with its album, its year and a remark added.mp3"
ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=440:duration=300" -f lavfi -i "anoisesrc=d=300:a=0.05" \
  -filter_complex amix=inputs=2 -ac 2 -ar 44100 -c:a libmp3lame -b:a 128k "$SONG" || {
  echo "player_cpu: ffmpeg could not make the test file" >&2; exit 2; }
ln "$SONG" "$LONG_SONG"

# BENCH_DISPLAY (with BENCH_XSERVER_PID) runs on another X server, a real
# Xorg say, instead of a fresh Xvfb.
if [ -n "${BENCH_DISPLAY:-}" ]; then
  export DISPLAY=$BENCH_DISPLAY
  SERVER=${BENCH_XSERVER_PID:-}
else
  exec 5>"$T/display"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XPID=$!
  SERVER=$XPID
  for _ in $(seq 100); do [ -s "$T/display" ] && break; sleep 0.05; done
  [ -s "$T/display" ] || { echo "player_cpu: Xvfb did not start" >&2; exit 2; }
  export DISPLAY=:$(head -1 "$T/display")
fi
# The X server's own CPU ticks, so that what the player makes it do shows too.
server_ticks() {
  [ -n "$SERVER" ] || { echo 0; return; }
  local f
  f=$(cat /proc/"$SERVER"/stat 2>/dev/null) || { echo 0; return; }
  f=${f##*) }
  set -- $f
  echo $((${12} + ${13}))
}

# The player's files; the config and the list are laid anew for every run
# because the player writes both back at its close.
lay_files() {  # $1: 1 = stopped, 0 = playing; $2: the song
  local cfg="[player]\r\nnoregext=1\r\nStop=$1\r\nPlayind=0\r\nPlaypos=0\r\nVolume=60\r\n"
  printf '#EXTM3U\r\n#EXTINF:300,%s\r\n%s\r\n' "$(basename "$2" .mp3)" "$2" >"$T/prog/CurPlayList.M3U"
  printf "$cfg" >"$T/prog/Config.ini"
}

# One line per thread: "tid ticks nanoseconds voluntary-switches audio"
# (audio: 1 for an audio thread, see above).
sample() {
  local t f tid ticks ns vol name audio program
  program=$(cat /proc/"$1"/comm 2>/dev/null)
  for t in /proc/"$1"/task/*; do
    f=$(cat "$t/stat" 2>/dev/null) || continue
    tid=${f%% *}
    name=$(cat "$t/comm" 2>/dev/null)
    audio=0
    [[ "$name" == SDLAudio* ]] && audio=1
    [ "$name" = "$program" ] && [ "$tid" != "$1" ] && audio=1
    f=${f##*) }
    set -- $f
    ticks=$((${12} + ${13}))
    ns=0
    read -r ns _ <"$t/schedstat" 2>/dev/null
    vol=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null)
    echo "$tid $ticks $ns ${vol:-0} $audio"
  done
}
HZ=$(getconf CLK_TCK)

# One run: prints "cpu-seconds-per-30s wakeups-per-second rss-kB schedstat-cpu-per-30s x-server-cpu-per-30s
# audio-thread-wakeups-per-second audio-thread-wakeups".
measure() {  # $1: playing | scrolling | paused | stopped | unmapped
  local stop=0 song=$SONG
  [ "$1" = stopped ] && stop=1
  [ "$1" = scrolling ] && song=$LONG_SONG
  lay_files "$stop" "$song"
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
  if [ "$1" = paused ]; then
    sleep 0.5
    xdotool windowfocus --sync "$win" key space  # the player's pause key
  fi
  case "$1" in paused|stopped) sleep "$IDLE_SETTLE" ;; *) sleep "$SETTLE" ;; esac
  local a b xa xb
  xa=$(server_ticks)
  a=$(sample "$PLAYER")
  sleep "$DURATION"
  b=$(sample "$PLAYER")
  xb=$(server_ticks)
  local rss
  rss=$(awk '/^VmRSS/ {print $2}' /proc/"$PLAYER"/status)
  kill -TERM "$PLAYER" 2>/dev/null
  wait "$PLAYER" 2>/dev/null
  PLAYER=
  # Thread by thread: a thread seen only at the end started in the window.
  awk -v hz="$HZ" -v d="$DURATION" -v rss="$rss" -v x="$((xb - xa))" '
    FNR == NR { t[$1] = $2; n[$1] = $3; v[$1] = $4; next }
    { dt += $2 - t[$1]; dn += $3 - n[$1]; dv += $4 - v[$1]; if ($5) da += $4 - v[$1] }
    END { printf "%.3f %.1f %d %.3f %.3f %.1f %d\n", dt / hz * 30 / d, dv / d, rss, dn / 1e9 * 30 / d, x / hz * 30 / d, da / d, da }' \
    <(echo "$a") <(echo "$b")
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

# The engine alone: the audio library playing the same file, no window.
ENGINE=$(dirname "$BIN")/bench/engine_cpu
if [ -x "$ENGINE" ]; then
  rows=""
  for _ in $(seq "$RUNS"); do rows="$rows$("$ENGINE" "$SONG" "$DURATION")"$'\n'; done
  printf '%-10s CPU %s s per 30 s, wake-ups %s /s, RSS %s kB   (runs: %s)\n' "engine:" \
    "$(echo -n "$rows" | median 1)" "$(echo -n "$rows" | median 2)" "$(echo -n "$rows" | median 3)" \
    "$(echo -n "$rows" | awk '{printf "%s/%s ", $1, $2}')"
fi

for state in ${STATES:-playing scrolling paused stopped unmapped}; do
  rows=""
  for _ in $(seq "$RUNS"); do
    r=$(measure "$state")
    [ "$r" = none ] && r=$(measure "$state")  # a busy machine may miss the first window
    [ "$r" = none ] && { echo "$state: the window was not shown"; continue 2; }
    rows="$rows$r"$'\n'
  done
  printf '%-10s CPU %s s per 30 s (scheduler: %s s), wake-ups %s /s (audio threads %s /s), RSS %s kB, X server %s s   (runs: %s)\n' \
    "$state:" "$(echo -n "$rows" | median 1)" "$(echo -n "$rows" | median 4)" "$(echo -n "$rows" | median 2)" \
    "$(echo -n "$rows" | median 6)" "$(echo -n "$rows" | median 3)" "$(echo -n "$rows" | median 5)" \
    "$(echo -n "$rows" | awk '{printf "%s/%s/%s ", $1, $2, $6}')"
  # Past the hold nothing may wake an audio thread: any switch at all in any run counts.
  case "$state" in
    paused|stopped) echo -n "$rows" | awk -v s="$state" '{n += $7} END {
      printf "%s past the 3 s hold: %d audio-thread wake-ups in all runs (goal: none): %s\n", s, n, n ? "NOT met" : "met" }' ;;
  esac
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
