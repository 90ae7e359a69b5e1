#!/bin/bash
# What the running player costs, beside Audacious 4.x (when installed) in its
# skinned (classic) GTK interface with SDL's output, on the same X server in
# the same rounds: the real programs under Xvfb with the dummy audio output,
# a 5-minute 128 kbit/s MP3 made with ffmpeg, measured over a window of
# DURATION seconds (30 by default) after a short settling time:
#   - CPU seconds of all its threads (utime+stime from /proc/PID/task/*/stat,
#     and the scheduler's nanosecond runtime from .../schedstat beside it),
#     and the X server's own (its threads' schedstat) and its wake-ups over
#     the same window: what drawing the window makes it do;
#   - voluntary context switches per second (the wake-ups), counted thread by
#     thread over /proc/PID/task/*/status (a thread that starts in the window
#     counts from zero; one that ends in it is lost, a few switches at most);
#   - at the end of the window: the resident set (VmRSS), its anonymous part
#     (RssAnon: heap, stacks, caches the program made itself) and the peak
#     resident set since the start (VmHWM);
# in these states: playing with the window shown (waveform running, a title
# that fits), the same with a title too long for its line (it scrolls),
# paused and stopped with the window shown (nothing moving), playing with
# the window unmapped (nothing to draw), and playing a silent file with the
# window shown (a waveform that stands still); for Sonvara also "biglist":
# stopped with the 100,000-entry list restored, its peak (VmHWM) against
# its steady resident set BIGLIST_SECONDS (5) after the window shows.
# Beside the whole process's wake-ups, those of its audio threads: SDL's
# device thread and the player's own audio threads (the threads other than
# the main one that keep the program's name). Paused and stopped are
# measured from IDLE_SETTLE (4) s on, past the 3 s the output stays open
# after the last sound. Three floors beside them: ffmpeg decoding the same
# DURATION seconds of the file to its null output, the engine alone
# (bench/engine_cpu: the audio library playing the file with the same
# output and no window), and "putfloor" (bench/frame_floor: a panel-sized
# picture put into a window every 15 ms with nothing drawn, the frame
# rate's own cost with the X server's share), when they have been built.
# Rounds: every case once a round, in turn, the peer's beside the player's;
# every other round backwards, so that neither always goes first. RUNS (3)
# rounds; the medians are printed, CPU scaled to 30 s, then the ratios.
# CASES overrides the list of cases: a state, "aud_" before it for
# Audacious, "+VAR=VALUE" after it to run that case with that variable set
# (playing+QT_NO_GLIB=1, say), so that a lever that an environment variable
# pulls is measured in the same rounds. PEER=none leaves Audacious out.
# BASE=folder (a build or bin folder, like the first argument) adds another
# build of the player, an earlier one say, whose cases are "base_" before the
# state (base_playing), so that a change is measured in the same rounds as
# what it changed and as the peer.
# BENCH_DISPLAY=:N (and BENCH_XSERVER_PID) runs on that X server, a real
# Xorg say, instead of a fresh Xvfb. PERF_DIR=folder records `perf record`
# of the player and of the X server over each playing window into it, with
# call graphs (PERF_CALL_GRAPH: fp, or dwarf where the libraries have no
# frame pointers) at PERF_FREQ (4000) samples a second of CPU; the CPU
# figures of such a run include perf's own cost.
# Goals: Sonvara playing, with the X server's share, at most 0.8 x Audacious's;
# scrolling at most 1.1 x playing; anonymous memory playing at most
# Audacious's; the big list's peak at most 1.2 x its steady resident set;
# paused and stopped <= 0.02 s and <= 5 wake-ups/s, none of them on an audio
# thread; unmapped about the engine alone. They are printed, not enforced.
#   usage: bench/player_cpu.sh [build-folder or bin-folder] [runs] [seconds]
set -u
ARG=${1:-${SONVARA_BIN_DIR:-$(dirname "$0")/../build}}
RUNS=${2:-3}
DURATION=${3:-${CPU_SECONDS:-30}}
SETTLE=${SETTLE:-3}
IDLE_SETTLE=${IDLE_SETTLE:-4}
BIGLIST_SECONDS=${BIGLIST_SECONDS:-5}
ENTRIES=100000
SRC=$(cd "$(dirname "$0")/.." && pwd)
LIB=$SRC/bench/lib
if [ -x "$ARG/sonvara" ]; then BIN=$ARG; BUILD=$ARG/..; else BIN=$ARG/bin; BUILD=$ARG; fi
[ -x "$BIN/sonvara" ] || { echo "no player at $BIN/sonvara" >&2; exit 2; }
for tool in Xvfb xdotool ffmpeg; do
  command -v "$tool" >/dev/null || { echo "player_cpu: $tool is not installed, skipped"; exit 0; }
done

. "$LIB/player-sandbox.sh" "$BIN"
[ -n "${BASE:-}" ] && copy_player "$BASE" "$T/prog-base"
export SDL_AUDIODRIVER=dummy SONVARA_DIALOG_ANSWERS=

SONG="$T/music/Artist- A rather long song title that does not fit the line.mp3"
LONG_SONG="$T/music/Artist- A rather long song title that does not fit the line, with its album, its year and a remark added.mp3"
make_song "$SONG"
ln "$SONG" "$LONG_SONG"
SILENT_SONG="$T/music/Artist- Silence.mp3"
ffmpeg -nostdin -v error -f lavfi -i "anullsrc=r=44100:cl=stereo" -t 300 -c:a libmp3lame -b:a 128k "$SILENT_SONG" || {
  echo "player_cpu: ffmpeg could not make the silent file" >&2; exit 2; }
# Audacious titles a file "artist - album - title", the missing parts taken
# from its folders' names, and holds about 30 characters on its line: its
# copies are tagged, one title that fits ("Artist - Album - Song (5:00)"),
# one that does not, and the silent one.
AUD_SONG=$T/aud-short.mp3
AUD_LONG_SONG=$T/aud-long.mp3
AUD_SILENT_SONG=$T/aud-silent.mp3
ffmpeg -nostdin -v error -i "$SONG" -c copy -metadata artist=Artist -metadata album=Album -metadata title=Song "$AUD_SONG" &&
  ffmpeg -nostdin -v error -i "$SONG" -c copy -metadata artist=Artist -metadata album=Album \
    -metadata title="$(basename "$LONG_SONG" .mp3 | sed 's/^Artist- //')" "$AUD_LONG_SONG" &&
  ffmpeg -nostdin -v error -i "$SILENT_SONG" -c copy -metadata artist=Artist -metadata album=Album -metadata title=Hush \
    "$AUD_SILENT_SONG" || {
  echo "player_cpu: ffmpeg could not tag the copies" >&2; exit 2; }
for i in 1 2 3 4 5; do ln "$SONG" "$T/music/real $i.mp3"; done

# BENCH_DISPLAY (with BENCH_XSERVER_PID) runs on another X server, a real
# Xorg say, instead of a fresh Xvfb.
if [ -n "${BENCH_DISPLAY:-}" ]; then
  export DISPLAY=$BENCH_DISPLAY
  SERVER=${BENCH_XSERVER_PID:-}
else
  start_xvfb || { echo "player_cpu: Xvfb did not start" >&2; exit 2; }
  SERVER=$XPID
fi
# The X server's scheduler runtime in nanoseconds and its voluntary context
# switches (its wake-ups), all its threads, so that what the player makes it
# do shows too.
server_sample() {
  [ -n "$SERVER" ] || { echo 0 0; return; }
  local ns
  ns=$(cat /proc/"$SERVER"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f", n}')
  echo "$ns $(cat /proc/"$SERVER"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}')"
}

AUDACIOUS=()
[ "${PEER:-audacious}" = none ] || . "$LIB/audacious-peer.sh"

# The player's files; the config and the list are laid anew for every run
# because the player writes both back at its close.
lay_files() {  # $1: 1 = stopped, 0 = playing; $2: the song, or the big list; $3: the program folder
  local prog=${3:-$T/prog} cfg="[player]\r\nnoregext=1\r\nStop=$1\r\nPlayind=0\r\nPlaypos=0\r\nVolume=60\r\n"
  if [ "$2" = big ]; then
    cp "$T/list.big" "$prog/CurPlayList.M3U"
    cfg="[player]\r\nnoregext=1\r\nStop=1\r\nPlayind=$((ENTRIES / 2))\r\nPlaypos=0\r\nVolume=60\r\n"
  else
    printf '#EXTM3U\r\n#EXTINF:300,%s\r\n%s\r\n' "$(basename "$2" .mp3)" "$2" >"$prog/CurPlayList.M3U"
  fi
  printf "$cfg" >"$prog/Config.ini"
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

# The visible windows of process $1 (Sonvara: its main window by caption).
windows_of() {
  if [ "$2" = sonvara ]; then
    xdotool search --onlyvisible --name '^Sonvara v1\.0 beta$' 2>/dev/null | head -1
  else
    xdotool search --onlyvisible --pid "$1" 2>/dev/null
  fi
}

# One run of case $1 (see CASES above). Prints "cpu-seconds-per-30s
# wakeups-per-second rss-kB schedstat-cpu-per-30s x-server-cpu-per-30s
# audio-thread-wakeups-per-second audio-thread-wakeups rss-anon-kB
# peak-rss-kB x-server-wakeups-per-second", or "none" when the window was
# not shown.
measure() {
  local c=$1 who=sonvara state envs=() window=$DURATION settle=$SETTLE args=() song=$SONG prog=$T/prog
  [[ "$c" == aud_* ]] && { who=aud; c=${c#aud_}; }
  [[ "$c" == base_* ]] && { prog=$T/prog-base; c=${c#base_}; }
  [ "$c" = putfloor ] && who=putfloor
  state=${c%%+*}
  [[ "$c" == *+* ]] && IFS=+ read -ra envs <<<"${c#*+}"
  case "$state" in
    paused|stopped) settle=$IDLE_SETTLE ;;
    biglist) settle=$IDLE_SETTLE window=$BIGLIST_SECONDS ;;
  esac
  [ "$state" = scrolling ] && song=$LONG_SONG
  [ "$state" = silence ] && song=$SILENT_SONG
  if [ "$who" = putfloor ]; then
    "$FRAME_FLOOR" >>"$T/player.err" 2>&1 &
  elif [ "$who" = sonvara ]; then
    case "$state" in
      stopped) lay_files 1 "$song" "$prog" ;;
      biglist) lay_files 1 big "$prog" ;;
      *) lay_files 0 "$song" "$prog" ;;
    esac
    env "${envs[@]}" QT_QPA_PLATFORM=xcb "$prog/sonvara" >>"$T/player.err" 2>&1 &
  else
    # Audacious plays a file named on its command line; stopped, it shows
    # the same entry restored.
    song=$AUD_SONG
    [ "$state" = scrolling ] && song=$AUD_LONG_SONG
    [ "$state" = silence ] && song=$AUD_SILENT_SONG
    if [ "$state" = stopped ]; then
      printf '#EXTM3U\n#EXTINF:300,%s\n%s\n' "Artist - Album - Song" "$song" >"$T/aud.m3u"
      aud_playlist "$T/aud.m3u"
    else
      aud_playlist
      args=("$song")
    fi
    env "${envs[@]}" "${AUDACIOUS[@]}" "${args[@]}" >>"$T/audacious.err" 2>&1 &
  fi
  PLAYER=$!
  local win=
  [ "$who" = putfloor ] && win=own
  for _ in $(seq 400); do
    [ -n "$win" ] && break
    win=$(windows_of "$PLAYER" "$who")
    [ -n "$win" ] && break
    kill -0 "$PLAYER" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$win" ]; then echo "none"; kill -KILL "$PLAYER" 2>/dev/null; wait "$PLAYER" 2>/dev/null; PLAYER=; return; fi
  if [ "$state" = unmapped ]; then
    for w in $win; do xdotool windowunmap "$w"; done
  fi
  if [ "$state" = paused ]; then
    sleep 0.5
    # The pause key: space in Sonvara, "c" in the classic skinned interface.
    local key=space
    [ "$who" = aud ] && key=c
    xdotool windowfocus --sync "$(echo "$win" | head -1)" key "$key"
  fi
  sleep "$settle"
  local a b xa xb perfs=()
  if [ -n "${PERF_DIR:-}" ] && [[ "$state" == playing || "$state" == scrolling || "$state" == silence ]]; then
    mkdir -p "$PERF_DIR"
    local tag=$PERF_DIR/$1.$(date +%s%N)
    local opts=(-q -F "${PERF_FREQ:-4000}" --call-graph "${PERF_CALL_GRAPH:-fp}")
    perf record "${opts[@]}" -o "$tag.player.data" -p "$PLAYER" -- sleep "$window" >/dev/null 2>&1 &
    perfs+=($!)
    if [ -n "$SERVER" ]; then
      perf record "${opts[@]}" -o "$tag.xserver.data" -p "$SERVER" -- sleep "$window" >/dev/null 2>&1 &
      perfs+=($!)
    fi
  fi
  xa=$(server_sample)
  a=$(sample "$PLAYER")
  sleep "$window"
  b=$(sample "$PLAYER")
  xb=$(server_sample)
  local mem
  mem=$(awk '/^VmRSS/ {r = $2} /^RssAnon/ {n = $2} /^VmHWM/ {h = $2} END {print r, n, h}' /proc/"$PLAYER"/status)
  [ ${#perfs[@]} -gt 0 ] && wait "${perfs[@]}"
  kill -TERM "$PLAYER" 2>/dev/null
  wait "$PLAYER" 2>/dev/null
  PLAYER=
  # Thread by thread: a thread seen only at the end started in the window.
  awk -v hz="$HZ" -v d="$window" -v mem="$mem" -v xa="$xa" -v xb="$xb" '
    FNR == NR { t[$1] = $2; n[$1] = $3; v[$1] = $4; next }
    { dt += $2 - t[$1]; dn += $3 - n[$1]; dv += $4 - v[$1]; if ($5) da += $4 - v[$1] }
    END { split(mem, m, " "); split(xa, p, " "); split(xb, q, " ")
      printf "%.3f %.1f %d %.3f %.3f %.1f %d %d %d %.1f\n", dt / hz * 30 / d, dv / d, m[1], dn / 1e9 * 30 / d,
        (q[1] - p[1]) / 1e9 * 30 / d, da / d, da, m[2], m[3], (q[2] - p[2]) / d }' \
    <(echo "$a") <(echo "$b")
}

# The floor: ffmpeg decoding the same seconds of the file, nothing else.
measure_floor() {
  { /usr/bin/env time -f '%U %S' ffmpeg -nostdin -v error -t "$DURATION" -i "$SONG" -f null - ; } 2>&1 | tail -1 |
    awk -v d="$DURATION" '{printf "%.3f\n", ($1 + $2) * 30 / d}'
}


echo "player_cpu: ${DURATION} s windows, $RUNS rounds, load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
ENGINE=$BUILD/bench/engine_cpu
FRAME_FLOOR=$BUILD/bench/frame_floor
cases=${CASES:-}
if [ -z "$cases" ]; then
  cases="floor"
  [ -x "$ENGINE" ] && cases="$cases engine"
  [ -x "$FRAME_FLOOR" ] && cases="$cases putfloor"
  for s in playing scrolling paused stopped unmapped silence; do
    cases="$cases $s"
    [ ${#AUDACIOUS[@]} -gt 0 ] && cases="$cases aud_$s"
  done
  cases="$cases biglist"
fi
if [[ " $cases " == *" aud_"* ]] && [ ${#AUDACIOUS[@]} -eq 0 ]; then
  echo "player_cpu: Audacious (skinned GTK, SDL output) is not available here: its cases are left out"
  cases=$(echo $cases | tr ' ' '\n' | grep -v '^aud_' | tr '\n' ' ')
fi
[[ " $cases " == *" biglist "* ]] && python3 "$LIB/make-list.py" "$T/list.big" "$T/music" "$ENTRIES"

declare -A rows
for round in $(seq "$RUNS"); do
  order=$cases
  [ $((round % 2)) -eq 0 ] && order=$(echo $cases | tr ' ' '\n' | tac | tr '\n' ' ')
  for c in $order; do
    case "$c" in
      floor) r=$(measure_floor) ;;
      engine) r=$("$ENGINE" "$SONG" "$DURATION") ;;
      *)
        r=$(measure "$c")
        [ "$r" = none ] && r=$(measure "$c")  # a busy machine may miss the first window
        ;;
    esac
    [ "$r" = none ] || rows[$c]="${rows[$c]:-}$r"$'\n'
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

med() { echo -n "${rows[$1]:-}" | median "$2"; }
for c in $cases; do
  if [ -z "${rows[$c]:-}" ]; then echo "$c: the window was not shown"; continue; fi
  case "$c" in
    floor) echo "floor: ffmpeg -f null decoding ${DURATION} s of audio: median $(med floor 1) s CPU per 30 s of audio" ;;
    engine) printf '%-10s CPU %s s per 30 s, wake-ups %s /s, RSS %s kB   (runs: %s)\n' "engine:" \
      "$(med engine 1)" "$(med engine 2)" "$(med engine 3)" "$(echo -n "${rows[engine]}" | awk '{printf "%s/%s ", $1, $2}')" ;;
    *)
      who=Sonvara name=$c
      [[ "$c" == aud_* ]] && { who=Audacious; name=${c#aud_}; }
      [[ "$c" == base_* ]] && { who=Base; name=${c#base_}; }
      [ "$c" = putfloor ] && who=Frames
      printf '%-9s %-10s CPU %s s per 30 s (scheduler: %s s; with the X server %s s: %s s), wake-ups %s /s (audio threads %s /s; X server %s /s), RSS %s MB, anonymous %s MB, peak %s MB   (runs, CPU/X/wake-ups: %s)\n' \
        "$who" "$name:" "$(med "$c" 1)" "$(med "$c" 4)" "$(med "$c" 5)" \
        "$(echo -n "${rows[$c]}" | awk '{print $4 + $5}' | median 1)" "$(med "$c" 2)" "$(med "$c" 6)" "$(med "$c" 10)" \
        "$(mb "$(med "$c" 3)")" "$(mb "$(med "$c" 8)")" "$(mb "$(med "$c" 9)")" \
        "$(echo -n "${rows[$c]}" | awk '{printf "%s/%s/%s ", $4, $5, $2}')"
      # Past the hold nothing may wake an audio thread: any switch at all in any run counts.
      case "$c" in
        paused|stopped|base_paused|base_stopped) echo -n "${rows[$c]}" | awk -v s="$c" '{n += $7} END {
          printf "          %s past the 3 s hold: %d audio-thread wake-ups in all runs (goal: none): %s\n", s, n, n ? "NOT met" : "met" }' ;;
      esac ;;
  esac
done

# "what: a / b = r (goal: at most g): met" from two figures.
ratio() {  # $1: what, $2: a, $3: b, $4: the goal ("-": none)
  awk -v w="$1" -v a="$2" -v b="$3" -v g="$4" 'BEGIN {
    if (a == "" || b == "" || b == 0) { printf "%s: no figure\n", w; exit }
    r = a / b; printf "%s: %s / %s = %.2f", w, a, b, r
    if (g != "-") printf " (goal: at most %s): %s", g, r <= g ? "met" : "NOT met"
    printf "\n" }'
}
# The median over the rounds of the ratio of column $3 (+ column $4) of case $1 to case $2, the
# rounds paired in their order.
round_ratio() {
  paste -d' ' <(echo -n "${rows[$1]:-}" | awk -v c="$3" -v e="${4:-0}" '{print $c + (e ? $e : 0)}') \
    <(echo -n "${rows[$2]:-}" | awk -v c="$3" -v e="${4:-0}" '{print $c + (e ? $e : 0)}') |
    awk 'NF == 2 && $2 > 0 {printf "%.2f\n", $1 / $2}' | sort -g | awk '{a[NR] = $1} END {if (NR) print a[int((NR + 1) / 2)]}'
}
sum_med() { echo -n "${rows[$1]:-}" | awk '{print $4 + $5}' | median 1; }
echo "ratios (CPU: the scheduler's figures; medians, and in brackets the median of the ratios taken round by round):"
if [ -n "${rows[playing]:-}" ] && [ -n "${rows[aud_playing]:-}" ]; then
  echo "$(ratio "playing, window shown, with the X server's share, Sonvara/Audacious" "$(sum_med playing)" "$(sum_med aud_playing)" 0.8) ($(round_ratio playing aud_playing 4 5))"
  echo "$(ratio "playing, window shown, the process alone, Sonvara/Audacious" "$(med playing 4)" "$(med aud_playing 4)" 0.8) ($(round_ratio playing aud_playing 4))"
  echo "$(ratio "anonymous memory playing (kB), Sonvara/Audacious" "$(med playing 8)" "$(med aud_playing 8)" 1.0) ($(round_ratio playing aud_playing 8))"
  echo "$(ratio "resident set playing (kB), Sonvara/Audacious" "$(med playing 3)" "$(med aud_playing 3)" -) ($(round_ratio playing aud_playing 3))"
fi
# The frame rate's own cost and the engine's beside the peer: what no drawing
# could bring below.
if [ -n "${rows[putfloor]:-}" ] && [ -n "${rows[aud_playing]:-}" ]; then
  echo "$(ratio "the bare puts at 66.6 frames a second, with the X server's share, /Audacious playing" "$(sum_med putfloor)" "$(sum_med aud_playing)" -) ($(round_ratio putfloor aud_playing 4 5))"
  [ -n "${rows[engine]:-}" ] &&
    echo "$(ratio "the bare puts plus the engine alone (no window), /Audacious playing" \
      "$(awk -v a="$(sum_med putfloor)" -v b="$(med engine 1)" 'BEGIN {printf "%.3f", a + b}')" "$(sum_med aud_playing)" -)"
fi
for s in playing scrolling silence; do
  [ -n "${rows[base_$s]:-}" ] && [ -n "${rows[$s]:-}" ] &&
    echo "$(ratio "$s, with the X server's share, this build / the base build" "$(sum_med "$s")" "$(sum_med "base_$s")" -) ($(round_ratio "$s" "base_$s" 4 5))"
done
if [ -n "${rows[base_playing]:-}" ] && [ -n "${rows[aud_playing]:-}" ]; then
  echo "$(ratio "the base build playing, window shown, with the X server's share, base/Audacious" "$(sum_med base_playing)" "$(sum_med aud_playing)" -) ($(round_ratio base_playing aud_playing 4 5))"
fi
[ -n "${rows[base_scrolling]:-}" ] && [ -n "${rows[base_playing]:-}" ] &&
  echo "$(ratio "the base build scrolling title / title that fits, with the X server's share" "$(sum_med base_scrolling)" "$(sum_med base_playing)" -) ($(round_ratio base_scrolling base_playing 4 5))"
[ -n "${rows[scrolling]:-}" ] && [ -n "${rows[playing]:-}" ] &&
  echo "$(ratio "Sonvara scrolling title / title that fits, with the X server's share" "$(sum_med scrolling)" "$(sum_med playing)" 1.1) ($(round_ratio scrolling playing 4 5))"
[ -n "${rows[aud_scrolling]:-}" ] && [ -n "${rows[aud_playing]:-}" ] &&
  echo "$(ratio "Audacious scrolling title / title that fits, with the X server's share" "$(sum_med aud_scrolling)" "$(sum_med aud_playing)" -) ($(round_ratio aud_scrolling aud_playing 4 5))"
for who in "" aud_; do
  [ -n "${rows[${who}silence]:-}" ] && [ -n "${rows[${who}playing]:-}" ] &&
    echo "$(ratio "$([ -n "$who" ] && echo Audacious || echo Sonvara) playing silence / playing sound, with the X server's share" \
      "$(sum_med "${who}silence")" "$(sum_med "${who}playing")" -) ($(round_ratio "${who}silence" "${who}playing" 4 5))"
done
[ -n "${rows[biglist]:-}" ] &&
  echo "$(ratio "the $ENTRIES-entry list, peak (VmHWM) / steady resident set (kB)" "$(med biglist 9)" "$(med biglist 3)" 1.2) ($(echo -n "${rows[biglist]}" | awk '$3 > 0 {printf "%.2f\n", $9 / $3}' | median 1))"
# Any case run with a variable beside the same case without: what that lever moves.
for c in $cases; do
  [[ "$c" == *+* ]] || continue
  base=${c%%+*}
  [ -n "${rows[$base]:-}" ] && [ -n "${rows[$c]:-}" ] &&
    echo "$(ratio "$c / $base, with the X server's share" "$(sum_med "$c")" "$(sum_med "$base")" -) ($(round_ratio "$c" "$base" 4 5))"
done
exit 0
