#!/bin/bash
# Start-up time of the player, as medians of RUNS interleaved rounds:
#   - until the main window with the caption "Sonvara v1.0 beta" is mapped
#     on an X server (Xvfb, when installed), with 0, 10,000 and ENTRIES
#     (100,000) entries restored, "Stop" = 1 in Config.ini so that nothing
#     plays (a few entries are existing .mp3 files, the rest paths that do
#     not exist; titles of 20 to 120 characters);
#   - until the single-instance socket answers (offscreen, no X server
#     needed), with 0 and ENTRIES entries;
#   - until the first non-zero sample of a local MP3 named on the command
#     line (a tone that starts loud) reaches SDL's disk driver, which writes
#     into a FIFO that bench/lib/first-sound.py reads; with the silence
#     before it (the frames between the FIFO's first byte and that sample).
# When Audacious is installed, the same window (10,000 entries) and first
# sound figures of its skinned GTK interface on its SDL output are taken in
# the same rounds (bench/lib/audacious-peer.sh), and the ratios printed.
# Targets: at most 2 s with ENTRIES entries, every entry written back at
# each close, at most 10 ms of silence before the first sound (these fail
# the run); at most 0.8 x Audacious for the window and the first sound.
# Also runs the ReadM3U benchmark when it is built.
#   usage: bench/startup.sh [build-folder or bin-folder] [runs] [entries]
set -u
ARG=${1:-${SONVARA_BIN_DIR:-$(dirname "$0")/../build}}
RUNS=${2:-3}
ENTRIES=${3:-100000}
MID=10000
TARGET_MS=2000
SILENCE_MS=10
RATIO=0.8
SRC=$(cd "$(dirname "$0")/.." && pwd)
LIB=$SRC/bench/lib
if [ -x "$ARG/sonvara" ]; then BIN=$ARG; BUILD=$ARG/..; else BIN=$ARG/bin; BUILD=$ARG; fi
[ -x "$BIN/sonvara" ] || { echo "no player at $BIN/sonvara" >&2; exit 2; }

. "$LIB/player-sandbox.sh" "$BIN"
for i in 1 2 3 4 5; do cp "$SRC/tests/fixtures/audio/tone.mp3" "$T/music/real $i.mp3"; done
export SDL_AUDIODRIVER=dummy SONVARA_DIALOG_ANSWERS=
SOCKET="$T/run/esgfgjhk;kljihugjyfg"
FIFO=$T/device.fifo
READER=

# Five seconds of a 440 Hz cosine at half scale: loud from its first sample.
LOUD=$T/music/loud.mp3
ffmpeg -nostdin -v error -f lavfi -i "aevalsrc=0.5*cos(2*PI*440*t):s=44100:d=5" -ac 2 \
  -c:a libmp3lame -b:a 128k "$LOUD" 2>/dev/null || cp "$SRC/tests/fixtures/audio/tone.mp3" "$LOUD"

write_config() {
  printf '[player]\r\nnoregext=1\r\nStop=1\r\nPlayind=%s\r\nPlaypos=0\r\nVolume=100\r\n' "$1" > "$T/prog/Config.ini"
}

# A restored playlist of $2 entries in $1: every 20,000th entry is a real file.
make_list() { python3 "$LIB/make-list.py" "$1" "$T/music" "$2"; }
make_list "$T/list.big" "$ENTRIES"
make_list "$T/list.mid" "$MID"

now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }
WAIT_MS=${WAIT_MS:-30000}

stop_player() {
  kill -TERM "$PLAYER" 2>/dev/null
  wait "$PLAYER" 2>/dev/null
  PLAYER=
}

# Milliseconds from the exec of "$@" until the check $1 succeeds (it is
# given the process id), or "over<N>" when not within WAIT_MS.
measure_until() {
  local check=$1 start seen="over$WAIT_MS" code
  shift
  start=$(now_us)
  "$@" 2>"$T/run.err" &
  PLAYER=$!
  while [ $(( $(now_us) - start )) -lt $(( WAIT_MS * 1000 )) ]; do
    if "$check" "$PLAYER"; then seen=$(( ($(now_us) - start) / 1000 )); break; fi
    if ! kill -0 "$PLAYER" 2>/dev/null; then
      # It ended before it was seen: say how, with what it printed.
      wait "$PLAYER"
      code=$?
      PLAYER=
      seen="over$WAIT_MS"
      { echo "startup: $* ended with status $code before it was seen:"; sed 's/^/  /' "$T/run.err"; } >&2
      break
    fi
    sleep 0.005
  done
  [[ "$seen" == over* ]] && [ -n "$PLAYER" ] && echo "startup: $* not seen within $WAIT_MS ms" >&2
  [ -n "$PLAYER" ] && stop_player
  cat "$T/run.err" >>"$T/player.err"
  echo "$seen"
}
sonvara_window() { xdotool search --onlyvisible --name '^Sonvara v1\.0 beta$' >/dev/null 2>&1; }
any_window() { xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1; }
socket_answers() {
  [ -S "$SOCKET" ] && python3 -c "import socket,sys; s=socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])" "$SOCKET" 2>/dev/null
}

# "MS FRAMES": from the exec of "$@" (on the disk driver) until the first
# non-zero sample reached the FIFO, and the silent frames before it; or
# "over<N> -" when none came within WAIT_MS.
measure_sound() {
  rm -f "$FIFO" "$T/sound"
  mkfifo "$FIFO"
  python3 "$LIB/first-sound.py" "$FIFO" 4 >"$T/sound" &
  READER=$!
  until grep -q ready "$T/sound" 2>/dev/null; do sleep 0.005; done
  local start line= i
  start=$(now_us)
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$FIFO "$@" 2>>"$T/player.err" &
  PLAYER=$!
  for ((i = 0; i < WAIT_MS / 5; i++)); do
    line=$(sed -n 2p "$T/sound")
    [ -n "$line" ] && break
    kill -0 "$PLAYER" 2>/dev/null || break
    sleep 0.005
  done
  stop_player
  # The reader reads on until it is ended, so that no device open or write waits.
  kill "$READER" 2>/dev/null
  wait "$READER" 2>/dev/null
  READER=
  set -- $line
  if [ $# -eq 3 ]; then echo "$(( ($2 - start) / 1000 )) $3"; else echo "over$WAIT_MS -"; fi
}

modes="socket"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && start_xvfb && modes="window socket"
. "$LIB/audacious-peer.sh"
trap '[ -n "$READER" ] && kill "$READER" 2>/dev/null; cleanup' EXIT
QPA=offscreen
[ -n "${DISPLAY:-}" ] && QPA=xcb

# The player's files for a list of $1 entries: empty, mid or big.
lay_sonvara() {
  case "$1" in
    empty) rm -f "$T/prog/CurPlayList.M3U"; write_config 0 ;;
    mid) cp "$T/list.mid" "$T/prog/CurPlayList.M3U"; write_config $((MID / 2)) ;;
    big) cp "$T/list.big" "$T/prog/CurPlayList.M3U"; write_config $((ENTRIES / 2)) ;;
  esac
}
# One measurement of case $1 (what_list); prints its figure(s).
run_case() {
  local what=${1%_*} list=${1##*_}
  case "$what" in
    window|socket)
      # The player rewrites both files at its close: lay them anew each run.
      lay_sonvara "$list"
      rm -f "$SOCKET"
      if [ "$what" = window ]; then
        measure_until sonvara_window env QT_QPA_PLATFORM=xcb "$T/prog/sonvara"
      else
        measure_until socket_answers env QT_QPA_PLATFORM=offscreen "$T/prog/sonvara"
      fi ;;
    sound)
      lay_sonvara empty
      measure_sound env QT_QPA_PLATFORM=$QPA "$T/prog/sonvara" "$LOUD" ;;
    audwindow)
      aud_playlist "$T/list.mid"
      measure_until any_window "${AUDACIOUS[@]}" ;;
    audsound)
      aud_playlist
      measure_sound "${AUDACIOUS[@]}" "$LOUD" ;;
  esac
}

cases=""
for mode in $modes; do
  cases="$cases ${mode}_empty"
  [ "$mode" = window ] && cases="$cases window_mid"
  [ ${#AUDACIOUS[@]} -gt 0 ] && [ "$mode" = window ] && cases="$cases audwindow_mid"
  cases="$cases ${mode}_big"
done
cases="$cases sound_empty"
[ ${#AUDACIOUS[@]} -gt 0 ] && cases="$cases audsound_empty"
[ ${#AUDACIOUS[@]} -eq 0 ] && echo "startup: Audacious (skinned GTK, SDL output) is not available here: no comparison"

# Rounds: every case once a round, in turn, the peer's cases right after the
# player's; every other round backwards, so that neither always goes first.
declare -A ms frames
written_back=ok
for round in $(seq "$RUNS"); do
  order=$cases
  [ $((round % 2)) -eq 0 ] && order=$(echo $cases | tr ' ' '\n' | tac | tr '\n' ' ')
  for c in $order; do
    set -- $(run_case "$c")
    ms[$c]="${ms[$c]:-} $1"
    [ $# -gt 1 ] && frames[$c]="${frames[$c]:-} $2"
    if [[ "$c" == *_big ]] && [ "$(grep -c '^#EXTINF' "$T/prog/CurPlayList.M3U")" -ne "$ENTRIES" ]; then
      written_back=lost
    fi
  done
done

# The median of the figures on stdin; runs that were not seen in time count as the slowest.
median_runs() { tr ' ' '\n' | grep -v '^$' | sed "s/^over/999999999 over/" | sort -n | awk '{a[NR]=$NF} END {print a[int((NR+1)/2)]}'; }
med() { echo "${ms[$1]}" | median_runs; }
ratio_line() {  # $1: what, $2: ours, $3: the peer's
  awk -v w="$1" -v a="$2" -v b="$3" -v g="$RATIO" 'BEGIN {
    if (a !~ /^[0-9]+$/ || b !~ /^[0-9]+$/ || b == 0) { printf "%s, Sonvara/Audacious: no figure\n", w; exit }
    r = a / b; printf "%s, Sonvara/Audacious: %.2f (goal: at most %s): %s\n", w, r, g, r <= g ? "met" : "NOT met" }'
}

failed=0
for c in $cases; do
  case "$c" in
    *_empty) n=0 ;; *_mid) n=$MID ;; *_big) n=$ENTRIES ;;
  esac
  case "$c" in
    window_*) echo "startup, $n entries restored, until main window shown: median $(med "$c") ms (runs:${ms[$c]})" ;;
    socket_*) echo "startup, $n entries restored, until socket answers (offscreen): median $(med "$c") ms (runs:${ms[$c]})" ;;
    audwindow_*) echo "Audacious skinned GTK, $n entries restored, until main window shown: median $(med "$c") ms (runs:${ms[$c]})" ;;
    sound_*|audsound_*)
      who=Sonvara rate=44000
      [ "$c" = audsound_empty ] && who="Audacious skinned GTK" rate=44100
      f=$(echo "${frames[$c]}" | median_runs)
      echo "$who, first sound of a local MP3 on the command line (SDL disk driver): median $(med "$c") ms;" \
        "silence before it: median $f frames ($(awk -v f="$f" -v r="$rate" 'BEGIN {printf "%.1f", f * 1000 / r}') ms)" \
        "(runs:${ms[$c]}; frames:${frames[$c]})" ;;
  esac
  case "$c" in
    *_big) m=$(med "$c"); { [[ "$m" =~ ^[0-9]+$ ]] && [ "$m" -le "$TARGET_MS" ]; } || failed=1 ;;
    sound_empty) f=$(echo "${frames[$c]}" | median_runs); { [[ "$f" =~ ^[0-9]+$ ]] && [ $((f * 1000)) -le $((SILENCE_MS * 44000)) ]; } || failed=1 ;;
  esac
done
if [ ${#AUDACIOUS[@]} -gt 0 ]; then
  [[ " $cases " == *" audwindow_mid "* ]] && ratio_line "window with $MID entries" "$(med window_mid)" "$(med audwindow_mid)"
  ratio_line "first sound" "$(med sound_empty)" "$(med audsound_empty)"
fi
echo "entries written back at each close of the $ENTRIES-entry list: $written_back"
[ "$written_back" = ok ] || failed=1

if [ -x "$BUILD/bench/bench_playlist_m3u" ]; then
  echo "ReadM3U alone:"
  QT_QPA_PLATFORM=offscreen "$BUILD/bench/bench_playlist_m3u" --benchmark_filter=ReadM3U 2>&1 | grep -E "^BM_"
fi
verdict="target: at most $TARGET_MS ms with $ENTRIES entries, at most $SILENCE_MS ms of silence before the first sound"
[ "$failed" -eq 0 ] && echo "PASS ($verdict)" || echo "FAIL ($verdict)"
exit "$failed"
