#!/usr/bin/env bash
# The desktop program's memory at rest under Xvfb: its proportional set size (PSS, from
# /proc/PID/smaps_rollup) SECONDS after start (the intro over, the house ad up) and again once
# the ad is closed, beside the floor, a bare SDL program with the
# same window and audio device (sdl_floor), and the size of its decoded sounds (48 kHz stereo
# float: 8 bytes a frame). What the toy holds beyond the two is its own: pixels, caches, code.
# Both play through SDL's disk driver into /dev/null and draw with SDL's software renderer,
# which is what the toy settles on under Xvfb (a renderer on Mesa's CPU rasterizer would add
# tens of MiB of driver to both). The screen is a laptop's 1280 x 800.
#
#   bench/desktop/memory.sh BUILD_DIR [SECONDS]
#
# BUILD_DIR holds looppads (with its assets) and sdl_floor.
source "$(dirname "$0")/lib.sh"
seconds=${2:-8}
export SDL_RENDER_DRIVER=software

# Both run at once and are read at the same moment, so that the libraries they share (SDL, the
# X libraries, Mesa's, which SDL loads to choose a visual) are split between the same processes
# in both figures.
pss_kib() { awk -v k="$2" '$1 == k ":" { print $2 }' "/proc/$1/smaps_rollup"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

sound_kib=0
for file in "$build"/assets/sounds/*; do
  frames=$(soxi -s "$file")
  rate=$(soxi -r "$file")
  sound_kib=$((sound_kib + frames * 48000 / rate * 8 / 1024))
done

"$build/sdl_floor" $(centre --window) 2>/dev/null &
floor=$!
"$build/looppads" >/dev/null 2>&1 &
toy=$!
report() {
  for kind in Pss Pss_Anon; do
    floor_kib=$(pss_kib $floor $kind)
    toy_kib=$(pss_kib $toy $kind)
    echo "memory ($1, $kind): floor (bare SDL program): $(mib "$floor_kib") MiB, toy: $(mib "$toy_kib") MiB," \
      "beyond the floor and its decoded sounds ($(mib "$sound_kib") MiB): $(mib $((toy_kib - floor_kib - sound_kib))) MiB"
  done
}
sleep "$seconds"
report "${seconds} s after start, the house ad up"
# The two windows lie at the same place: the toy's goes on top for its click.
xdotool search --name "^Zumblox 2$" windowraise
sleep 0.5
xdotool mousemove $(centre houseAd.close) click 1
sleep 3
report "the house ad closed"
kill $toy $floor
