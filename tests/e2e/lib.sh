# Shared steps of the end-to-end tests: a private X server, the real program with SDL's disk
# audio driver, real input through xdotool, screenshots, and the written audio.
# Source it with the program's path in $1 and the audio checker's in $2.
set -euo pipefail

program=$1
audio_check=$2
work=$(mktemp -d)
audio=$work/out.raw
shots=${E2E_SHOTS:-$work}
mkdir -p "$shots"

cleanup() {
  [[ -n ${clock_pid:-} ]] && kill "$clock_pid" 2>/dev/null || true
  [[ -n ${app_pid:-} ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [[ -f $work/app.err ]] && sed 's/^/  app: /' "$work/app.err" >&2
  exit 1
}

# The system's address opener replaced by a recorder: every address the program opens becomes
# a line of $opened. The stand-in xdg-mime reports a store app for market:// addresses only
# when E2E_STORE_APP is 1.
opened=$work/opened
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$opened"
EOF
cat >"$work/bin/xdg-mime" <<EOF
#!/bin/sh
[ "\${E2E_STORE_APP:-0}" = 1 ] && [ "\$3" = x-scheme-handler/market ] && echo store.desktop
exit 0
EOF
chmod +x "$work/bin/xdg-open" "$work/bin/xdg-mime"
export PATH=$work/bin:$PATH
: >"$opened"

# How the build's ad service behaves (set by the build): served, failing or none.
ads=${E2E_ADS:-served}

# Seconds since the program's window appeared.
since_start() { awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }'; }
# Sleeps until `$1` seconds after the window appeared.
sleep_until() { sleep "$(awk -v t="$1" -v s="$(since_start)" 'BEGIN { d = t - s; print (d > 0 ? d : 0) }')"; }

# Starts an X server of the layout's size on a free display and the program on it, and waits
# for its window. Then waits until the intro has gone and closes the interstitial where the
# build shows one, unless told `at-start`: then it returns a second after the window appeared.
start_app() {
  Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
  [[ -s $work/display ]] || fail "Xvfb did not start"
  export DISPLAY=:$(head -n1 "$work/display")
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio "$program" >"$work/app.out" 2>"$work/app.err" &
  app_pid=$!
  xdotool search --sync --onlyvisible --name "Zumblox 2" >/dev/null 2>&1 &
  local waiter=$!
  for _ in $(seq 150); do kill -0 "$waiter" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$waiter" 2>/dev/null && { kill "$waiter"; fail "no window appeared"; }
  started=$(date +%s.%N)
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended at start"
  sleep 1  # the first frames are drawn and the audio device runs
  [[ ${1:-} == at-start ]] && return
  sleep_until 5
  if [[ $ads == served ]]; then
    click $(centre houseAd.close)
    sleep 0.3
  fi
}

# Audio frames written so far.
frames_written() { echo $(($(stat -c %s "$audio") / 8)); }

# From now until the program ends, notes each growth of the written audio as a line
# "<ms> <frames>" in $work/clock (monotonic milliseconds), which relates the audio to the
# clock: the disk driver's pace is a few per cent off real time.
watch_audio_clock() {
  python3 - "$audio" "$work/clock" "$app_pid" <<'PY' &
import os, sys, time
audio, out, pid = sys.argv[1], sys.argv[2], int(sys.argv[3])
last = -1
with open(out, "w") as f:
    while os.path.exists(f"/proc/{pid}"):
        size = os.stat(audio).st_size
        if size != last:
            f.write(f"{time.monotonic() * 1000:.3f} {size // 8}\n")
            last = size
        time.sleep(0.0002)
PY
  clock_pid=$!
}

# Layout units equal screen pixels: the window opens at the layout's size on this screen.
click() { xdotool mousemove "$1" "$2" click 1; }
drag() {  # x y1 y2: press at (x, y1), move in small steps to (x, y2), release
  xdotool mousemove "$1" "$2" mousedown 1
  local y
  for y in $(seq "$2" 3 "$3") "$3"; do xdotool mousemove "$1" "$y"; sleep 0.01; done
  xdotool mouseup 1
}

screenshot() { import -window root "$shots/$1.png"; }

# Luminance (0..1) of the screenshot's pixel at x y.
luminance() { convert "$shots/$1.png" -crop "1x1+$2+$3" -format '%[fx:luminance]' info:; }

# Waits up to `$1` seconds for the program to end by itself, and checks it ended with code 0.
expect_exit() {
  for _ in $(seq $(($1 * 10))); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "the program is still running"
  local code=0
  wait "$app_pid" || code=$?
  app_pid=""
  [[ $code -eq 0 ]] || fail "the program exited with $code"
}

# Ends the program as the window manager's close would, and checks it ended cleanly.
stop_app() {
  kill -TERM "$app_pid"
  local code=0
  wait "$app_pid" || code=$?
  app_pid=""
  [[ $code -eq 0 ]] || fail "the program exited with $code"
}

# The centre of a laid-out element, in layout units: "x y".
centre() {
  python3 - "$(dirname "$program")/assets/layout.json" "$1" <<'PY'
import json, sys
elements = {e["name"]: e for e in json.load(open(sys.argv[1]))["elements"]}
e = elements[sys.argv[2]]
x, y = e.get("x", 0) + e.get("w", 0) / 2, e.get("y", 0) + e.get("h", 0) / 2
while e.get("parent"):
    e = elements[e["parent"]]
    x, y = x + e.get("x", 0), y + e.get("y", 0)
print(round(x), round(y))
PY
}

# The generated sound pack next to the program.
sound() { echo "$(dirname "$program")/assets/sounds/$1.flac"; }
