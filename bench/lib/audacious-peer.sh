# Sourced by the start-up benchmark: Audacious (4.x, when installed) as the
# peer to compare with, in its skinned (Winamp-classic) GTK interface with its
# SDL output, in a throw-away HOME under $T. Needs DISPLAY. A first start
# writes its plugin registry; the skinned interface and the SDL output are
# then the enabled plugins of their kinds (the registry's "enabled" lines).
# Sets the array AUDACIOUS to the command that runs it (one process: the
# same id as the program's), or empty when it cannot.
#   aud_playlist [M3U]   the playlist it restores at its next start (none: empty)
AUD_HOME=$T/audacious
AUD_CONF=$AUD_HOME/.config/audacious
AUDACIOUS=()
mkdir -p "$AUD_HOME/.config" "$AUD_HOME/.local/share" "$AUD_HOME/.cache"
AUD_RUN=(env HOME="$AUD_HOME" XDG_CONFIG_HOME="$AUD_HOME/.config" XDG_DATA_HOME="$AUD_HOME/.local/share"
  XDG_CACHE_HOME="$AUD_HOME/.cache" audacious -G)

aud_first_start() {
  SDL_AUDIODRIVER=dummy "${AUD_RUN[@]}" >>"$T/audacious.err" 2>&1 &
  local pid=$!
  for _ in $(seq 400); do
    xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
    sleep 0.05
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Enables the named plugins and disables the other interfaces and outputs.
aud_enable() {
  awk -v want=" $* " '
    /^[a-z]+ \// { kind = $1; n = split($2, p, "/"); file = p[n] }
    /^enabled / && (kind == "iface" || kind == "output") { $2 = index(want, " " file " ") ? 1 : 0 }
    { print }' "$AUD_CONF/plugin-registry" >"$AUD_CONF/plugin-registry.new" &&
    mv "$AUD_CONF/plugin-registry.new" "$AUD_CONF/plugin-registry"
}

# The entries of an M3U (#EXTINF length and title, then the path) as its
# .audpl, the selected entry being the middle one.
aud_playlist() {
  rm -rf "$AUD_CONF/playlists" "$AUD_CONF/playlist-state"
  [ $# -gt 0 ] || return 0
  mkdir -p "$AUD_CONF/playlists"
  printf 1000 >"$AUD_CONF/playlists/order"  # one name, no new line
  python3 - "$1" "$AUD_CONF" <<'EOF'
import sys
from urllib.parse import quote
m3u, conf = sys.argv[1], sys.argv[2]
out = ["title=Now%20Playing"]
length = title = None
for line in open(m3u, encoding="utf-8").read().splitlines():
    if line.startswith("#EXTINF:"):
        length, title = line[8:].split(",", 1)
    elif line and not line.startswith("#"):
        out += ["uri=file://" + quote(line), "title=" + quote(title, safe=""), "length=%d" % (int(length) * 1000)]
open(conf + "/playlists/1000.audpl", "w").write("\n".join(out) + "\n")
open(conf + "/playlist-state", "w").write("active 0\nplaying -1\nplaylist 0\nposition %d\n" % ((len(out) - 1) // 6))
EOF
}

# The "enabled" value of one plugin in the registry.
aud_enabled() {
  awk -v want="$1" '/^[a-z]+ \// { n = split($2, p, "/"); file = p[n] } /^enabled / && file == want { print $2 }' \
    "$AUD_CONF/plugin-registry"
}

if command -v audacious >/dev/null && command -v xdotool >/dev/null && [ -n "${DISPLAY:-}" ]; then
  aud_first_start
  if [ -f "$AUD_CONF/plugin-registry" ]; then
    aud_enable skins.so sdlout.so
    [ "$(aud_enabled skins.so)$(aud_enabled sdlout.so)" = 11 ] && AUDACIOUS=("${AUD_RUN[@]}")
  fi
fi
