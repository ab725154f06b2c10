#!/usr/bin/env bash
# The desktop program's CPU share under Xvfb, over SECONDS each: with nothing changing, with
# eight pads playing, with SONG running, with the volume view open over eight pads playing (after
# SONG, which steps the skins, and again from a fresh start with no skin and with one);
# beside the floor, a bare event-driven SDL program with the same window and audio device
# (sdl_floor). Both play through SDL's disk driver into /dev/null, which keeps real time as a
# sound card does. The screen is a laptop's 1280 x 800: the toy's window shrinks its layout to
# fit it, as it opens there.
#
#   bench/desktop/cpu_share.sh BUILD_DIR [SECONDS]
#
# BUILD_DIR holds looppads (with its assets) and sdl_floor.
source "$(dirname "$0")/lib.sh"
seconds=${2:-30}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# CPU share of process $1 over the next $seconds seconds, in percent of one core.
share() {
  local before after
  before=$(ticks "$1")
  sleep "$seconds"
  after=$(ticks "$1")
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.2; }

"$build/sdl_floor" $(centre --window) &
floor=$!
sleep 2
echo "cpu_share: floor (bare SDL program): $(share $floor)%"
kill $floor

# Starts the toy and takes it past the intro and the interstitial.
start_toy() {
  "$build/looppads" >/dev/null 2>&1 &
  toy=$!
  sleep 6
  click $(centre houseAd.close)
  sleep 2
}
eight_pads() { for n in 1 2 3 4 5 6 7 8; do click $(centre happer$n); done; }

start_toy
echo "cpu_share: toy, nothing changing: $(share $toy)%"
eight_pads
echo "cpu_share: toy, 8 pads playing: $(share $toy)%"
click $(centre stopper)
click $(centre songgen)
echo "cpu_share: toy, SONG running: $(share $toy)%"
click $(centre stopper)
eight_pads
click $(centre vcontrol)
echo "cpu_share: toy, volume view open over 8 pads playing (with the skin SONG left): $(share $toy)%"
kill $toy

# The volume view again from a fresh start, with no skin and then with one.
start_toy
eight_pads
click $(centre vcontrol)
echo "cpu_share: toy, volume view open over 8 pads playing, no skin: $(share $toy)%"
click $(centre colorchange)
echo "cpu_share: toy, volume view open over 8 pads playing, the first skin: $(share $toy)%"
kill $toy
