#!/usr/bin/env bash
# The desktop program's start to its window under Xvfb: from the start of the process to its
# window being mapped (viewable), against the floor, a bare SDL program with the same window
# and audio device (sdl_floor), the two started in turn RUNS times each; medians in ms. The
# window is watched with xwininfo every few ms, which adds the same few ms to both.
#
#   bench/desktop/start_to_window.sh BUILD_DIR [RUNS]
#
# BUILD_DIR holds looppads (with its assets) and sdl_floor.
source "$(dirname "$0")/lib.sh"
runs=${2:-9}
size=$(centre --window)

now_ms() { date +%s%3N; }
# Starts the command, waits until a window named $1 is viewable; prints the ms it took.
time_to_window() {
  local name=$1
  shift
  local start
  start=$(now_ms)
  "$@" >/dev/null 2>&1 &
  local pid=$!
  until xwininfo -name "$name" 2>/dev/null | grep -q IsViewable; do
    if ! kill -0 $pid 2>/dev/null; then echo "$name ended without a window" >&2; exit 1; fi
  done
  echo $(($(now_ms) - start))
  kill $pid
  wait $pid 2>/dev/null || true
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for _ in $(seq "$runs"); do
  time_to_window floor "$build/sdl_floor" $size >>"$work/floor"
  time_to_window "Zumblox 2" "$build/looppads" >>"$work/toy"
done
floor=$(median <"$work/floor")
toy=$(median <"$work/toy")
echo "start to window, median of $runs: floor (bare SDL program) ${floor} ms, toy ${toy} ms," \
  "$(awk -v t="$toy" -v f="$floor" 'BEGIN { printf "%.1f", t / f }')x"
