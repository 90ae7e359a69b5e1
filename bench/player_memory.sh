#!/bin/bash
# Where the running player's memory goes: the real program under Xvfb with
# SDL's dummy output, playing a 5-minute 128 kbit/s MP3 made with ffmpeg,
# the window shown; AT (10) seconds after the start its resident set
# (VmRSS), the anonymous part of it (RssAnon) and its peak (VmHWM) from
# /proc/PID/status, and from /proc/PID/smaps the anonymous pages summed by
# what holds them: the libraries' own private pages (relocations, data,
# bss) each by its file, the heap, thread stacks and the other anonymous
# mappings (big allocations, thread arenas) by size. Beside it, in the same
# rounds and the same way, Audacious 4.x in its skinned GTK interface with
# SDL's output when installed (bench/lib/audacious-peer.sh; PEER=none
# leaves it out). BEFORE=folder runs that build of the player too, in the
# same rounds (an earlier build beside this one). Beside each figure the CPU
# seconds of the last two seconds, which show that it plays. ROUNDS (3)
# rounds, alternating which starts first; the medians are printed, and with
# TOP=N (12) the N largest holders of the last round's Sonvara run.
#   usage: bench/player_memory.sh [build-folder or bin-folder] [rounds]
set -u
ARG=${1:-${SONVARA_BIN_DIR:-$(dirname "$0")/../build}}
ROUNDS=${2:-3}
AT=${AT:-10}
TOP=${TOP:-12}
SRC=$(cd "$(dirname "$0")/.." && pwd)
LIB=$SRC/bench/lib
if [ -x "$ARG/sonvara" ]; then BIN=$ARG; else BIN=$ARG/bin; fi
[ -x "$BIN/sonvara" ] || { echo "no player at $BIN/sonvara" >&2; exit 2; }
for tool in Xvfb xdotool ffmpeg; do
  command -v "$tool" >/dev/null || { echo "player_memory: $tool is not installed, skipped"; exit 0; }
done

. "$LIB/player-sandbox.sh" "$BIN"
[ -n "${BEFORE:-}" ] && copy_player "$BEFORE" "$T/before"
export SDL_AUDIODRIVER=dummy SONVARA_DIALOG_ANSWERS=

SONG="$T/music/Artist- A rather long song title that does not fit the line.mp3"
make_song "$SONG"
# Tagged, Audacious's title fits its line and stands still, as Sonvara's does.
AUD_SONG=$T/aud-short.mp3
ffmpeg -nostdin -v error -i "$SONG" -c copy -metadata artist=Artist -metadata album=Album -metadata title=Song \
  "$AUD_SONG" || { echo "player_memory: ffmpeg could not tag the copy" >&2; exit 2; }

start_xvfb || { echo "player_memory: Xvfb did not start" >&2; exit 2; }

AUDACIOUS=()
[ "${PEER:-audacious}" = none ] || [ ! -f "$LIB/audacious-peer.sh" ] || . "$LIB/audacious-peer.sh"

# Anonymous kB of each mapping of process $1, one "kB holder" line each:
# a library by its file's name, "[heap]", "[stack]", and the other
# anonymous mappings as "[anon]" (a mapping right after a library's file,
# its bss, counts as that library's).
holders() {
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / {
      name = $6
      if (name == "") name = (last != "" && prevend == $1) ? last : "[anon]"
      split($1, r, "-"); prevend = ""
      if (name ~ /^\//) { n = split(name, p, "/"); name = p[n]; last = name } else if (name !~ /^\[/) last = ""
      cur = name; end = r[2]
      next
    }
    /^Anonymous:/ { kb[cur] += $2 }
    { }
    END { for (k in kb) if (kb[k] > 0) printf "%d %s\n", kb[k], k }' /proc/"$1"/smaps | sort -rn
}

# The scheduler's runtime of all the threads of process $1, in nanoseconds.
runtime() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f\n", n}'; }

# One run: prints "rss-kB anon-kB peak-kB cpu-seconds-of-the-last-2-s", or
# "none" when the window was not shown.
measure() {
  local who=$1 win= prog=$T/prog
  [ "$who" = before ] && prog=$T/before
  if [ "$who" != aud ]; then
    printf '#EXTM3U\r\n#EXTINF:300,%s\r\n%s\r\n' "$(basename "$SONG" .mp3)" "$SONG" >"$prog/CurPlayList.M3U"
    printf '[player]\r\nnoregext=1\r\nStop=0\r\nPlayind=0\r\nPlaypos=0\r\nVolume=60\r\n' >"$prog/Config.ini"
    QT_QPA_PLATFORM=xcb "$prog/sonvara" >>"$T/player.err" 2>&1 &
  else
    aud_playlist
    "${AUDACIOUS[@]}" "$AUD_SONG" >>"$T/audacious.err" 2>&1 &
  fi
  PLAYER=$!
  for _ in $(seq 400); do
    if [ "$who" != aud ]; then
      win=$(xdotool search --onlyvisible --name '^Sonvara v1\.0 beta$' 2>/dev/null | head -1)
    else
      win=$(xdotool search --onlyvisible --pid "$PLAYER" 2>/dev/null | head -1)
    fi
    [ -n "$win" ] && break
    kill -0 "$PLAYER" 2>/dev/null || break
    sleep 0.05
  done
  if [ -n "$win" ]; then
    sleep "$((AT - 2))"
    local t0
    t0=$(runtime "$PLAYER")
    sleep 2
    awk -v cpu="$(( $(runtime "$PLAYER") - t0 ))" \
      '/^VmRSS/ {r = $2} /^RssAnon/ {n = $2} /^VmHWM/ {h = $2} END {printf "%d %d %d %.3f\n", r, n, h, cpu / 1e9}' \
      /proc/"$PLAYER"/status
    [ "$who" = sonvara ] && holders "$PLAYER" >"$T/holders"
  else
    echo none
  fi
  kill -TERM "$PLAYER" 2>/dev/null
  wait "$PLAYER" 2>/dev/null
  PLAYER=
}


echo "player_memory: ${AT} s after the window shows, $ROUNDS rounds, load average $(cut -d' ' -f1-3 /proc/loadavg)"
who_list="sonvara"
[ -n "${BEFORE:-}" ] && who_list="before $who_list"
[ ${#AUDACIOUS[@]} -gt 0 ] && who_list="$who_list aud"
declare -A rows
for round in $(seq "$ROUNDS"); do
  order=$who_list
  [ $((round % 2)) -eq 0 ] && order=$(echo $who_list | tr ' ' '\n' | tac | tr '\n' ' ')
  for who in $order; do
    r=$(measure "$who")
    [ "$r" = none ] && r=$(measure "$who")  # a busy machine may miss the first window
    [ "$r" = none ] || rows[$who]="${rows[$who]:-}$r"$'\n'
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
for who in $who_list; do
  name=Sonvara
  [ "$who" = before ] && name=Before
  [ "$who" = aud ] && name=Audacious
  if [ -z "${rows[$who]:-}" ]; then echo "$name: the window was not shown"; continue; fi
  m() { echo -n "${rows[$who]}" | median "$1"; }
  printf '%-9s playing: RssAnon %s MB (%s kB), VmRSS %s MB, VmHWM %s MB   (runs, RssAnon kB/CPU s: %s)\n' "$name" \
    "$(mb "$(m 2)")" "$(m 2)" "$(mb "$(m 1)")" "$(mb "$(m 3)")" "$(echo -n "${rows[$who]}" | awk '{printf "%s/%s ", $2, $4}')"
done
if [ -n "${rows[sonvara]:-}" ] && [ -n "${rows[aud]:-}" ]; then
  awk -v a="$(echo -n "${rows[sonvara]}" | median 2)" -v b="$(echo -n "${rows[aud]}" | median 2)" 'BEGIN {
    printf "anonymous memory playing, Sonvara/Audacious: %d / %d kB = %.2f (goal: at most 1.0): %s\n", a, b, a / b,
      a <= b ? "met" : "NOT met" }'
fi
if [ -s "$T/holders" ]; then
  echo "Sonvara's largest holders of anonymous memory (kB, the last round):"
  head -n "$TOP" "$T/holders" | awk '{printf "  %6d  %s\n", $1, $2}'
  awk '$2 !~ /^\[/ {n += $1} END {printf "  %6d  all the libraries together\n", n}' "$T/holders"
fi
exit 0
