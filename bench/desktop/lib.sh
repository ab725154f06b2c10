# Shared steps of the desktop benchmarks: a private X server of a laptop's screen (1280 x 800)
# on a display of its own, SDL's disk audio driver into /dev/null (which keeps real time as a
# sound card does), a work folder, and where the layout puts an element on that screen.
# Source it with the build folder (holding looppads, its assets, and sdl_floor) in $1; it sets
# $build, $work, $screen and DISPLAY, and ends every job the script started on exit.
set -euo pipefail

build=$(realpath "$1")
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

screen=1280x800
Xvfb -displayfd 1 -screen 0 ${screen}x24 -nolisten tcp >"$work/display" 2>/dev/null &
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

# The centre of a layout element on the screen (`centre NAME`), or the window's size
# (`centre --window`).
centre() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/../../tools/element_centre.py" --screen $screen \
    "$build/assets/layout.json" "$@"
}
