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
  [[ -n ${pulse_pid:-} ]] && kill "$pulse_pid" 2>/dev/null || true
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [[ -f $work/app.err ]] && sed 's/^/  app: /' "$work/app.err" >&2
  [[ -s $work/xvfb.err ]] && sed "s/^/  X server ${DISPLAY:-}: /" "$work/xvfb.err" >&2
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

# Every wait below polls for what it waits for, up to a generous deadline, so that a busy
# machine only makes a test slower, never wrong.

# The program's own start (when it armed its start-up timers) is not visible from outside, so
# the tests count from `started`, a moment they saw: first the appearance of the window, at or
# before the program's start, so that `since_start` is then at least the program's own time
# ("before 4 s here" is before 4 s on the program's clock); once `pass_intro` has seen the
# program's 4 s (or 4.5 s) mark, a moment no earlier than its start, so that `since_start` is
# from then on at most the program's own time ("12.5 s here" is at least 12.5 s on its clock).
since_start() { awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }'; }
# Sleeps until `$1` seconds after `started`.
sleep_until() { sleep "$(awk -v t="$1" -v s="$(since_start)" 'BEGIN { d = t - s; print (d > 0 ? d : 0) }')"; }
# Notes that the program was seen at `$1` seconds of its own clock just now (or a little
# later): `started` moves to that long ago.
seen_at() {
  started=$(awk -v now="$(date +%s.%N)" -v t="$1" 'BEGIN { printf "%.3f", now - t }')
}

# Runs the command (with its arguments) every 0.1 s until it succeeds; fails with `what` when
# `deadline` seconds have gone by without that.
wait_for() {
  local what=$1 deadline=$2
  shift 2
  local until
  until=$(awk -v d="$deadline" -v now="$(date +%s.%N)" 'BEGIN { printf "%.3f", now + d }')
  until "$@" >/dev/null; do
    awk -v u="$until" -v now="$(date +%s.%N)" 'BEGIN { exit !(now > u) }' && fail "$what"
    sleep 0.1
  done
}

# Red, green and blue (0..1) of the screenshot's pixel at x y.
rgb() { convert "$shots/$1.png" -crop "1x1+$2+$3" -format '%[fx:r] %[fx:g] %[fx:b]\n' info:; }
# Takes screenshot `shot` and tells whether its pixel x y satisfies the awk condition on r, g, b.
shot_rgb_is() {
  local shot=$1 x=$2 y=$3 cond=$4 r g b
  screenshot "$shot"
  read -r r g b < <(rgb "$shot" "$x" "$y")
  awk -v r="$r" -v g="$g" -v b="$b" "BEGIN { exit !($cond) }"
}
# Takes screenshot `shot` until its pixel x y satisfies the condition, for up to 30 s.
await_rgb() {
  local what=$1 shot=$2 x=$3 y=$4 cond=$5
  wait_for "$what" 30 shot_rgb_is "$shot" "$x" "$y" "$cond"
  echo "$what: $(rgb "$shot" "$x" "$y")"
}

# Starts an X server of the layout's size on a free display, for this shell's programs.
start_x() {
  Xvfb -displayfd 1 -screen 0 "${screen_size}x24" -nolisten tcp >"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  wait_for "Xvfb did not start" 30 test -s "$work/display"
  export DISPLAY=:$(head -n1 "$work/display")
  wait_for "the X server does not answer" 30 xdpyinfo
}

# Starts the program on the X server with `env`'s arguments (VAR=value or -u VAR, its audio
# driver above all) and waits for its window; its output goes to $work/app.out and
# $work/app.err.
launch_app() {
  env "$@" "$program" >"$work/app.out" 2>"$work/app.err" &
  app_pid=$!
  wait_for "no window appeared" 60 app_window
  # The program arms its timers after its window appears.
  started=$(date +%s.%N)
}

# Starts an X server and the program on it with SDL's disk audio driver, and waits for its
# window. Then passes the intro (`pass_intro`), unless told `at-start`.
start_app() {
  start_x
  launch_app SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio"
  [[ ${1:-} == at-start ]] && return
  pass_intro
}

# A private PulseAudio sound server with a null sink, "null", at 48 kHz, kept in the folder
# `$1`: its socket, and a home and runtime folder of its own. `use_pulse` points this shell's
# clients at it, and at it only (no server of the machine's, none started on demand), before
# it runs; `start_pulse` starts it and waits until it answers.
use_pulse() {
  pulse=$1
  mkdir -p "$pulse"
  export PULSE_SERVER=unix:$pulse/sock
  printf 'autospawn = no\n' >"$pulse/client.conf"
  export PULSE_CLIENTCONFIG=$pulse/client.conf
}
start_pulse() {
  mkdir -p "$pulse/home" "$pulse/run"
  chmod 700 "$pulse/run"
  HOME=$pulse/home XDG_RUNTIME_DIR=$pulse/run pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --realtime=no --high-priority=no --use-pid-file=no --log-target=stderr \
    -L "module-null-sink sink_name=null rate=48000" \
    -L "module-native-protocol-unix socket=$pulse/sock auth-anonymous=1" >"$pulse/log" 2>&1 &
  pulse_pid=$!
  wait_for "the sound server does not answer" 30 pulse_answers
}
pulse_answers() { pactl info >/dev/null 2>&1; }

# Whether the program runs (an ended one that has not been waited for is a zombie).
running() { [[ -n $app_pid ]] && ps -o stat= -p "$app_pid" 2>/dev/null | grep -qv '^Z'; }

# The program's visible window, if it has one yet (xdotool prints its id).
app_window() {
  running || fail "the program ended at start"
  xdotool search --onlyvisible --name "Zumblox 2" 2>/dev/null | head -n1 | grep .
}

# Waits for the intro to go, as a player does before playing. Where the build shows an
# interstitial (at 4 s, over the intro), closes it with its X and waits for the banner that
# follows; otherwise waits for the intro to go by itself at 4.5 s.
pass_intro() {
  if [[ $ads == served ]]; then
    await_rgb "the interstitial shows" interstitial "$ad_x" "$ad_y" "$interstitial_shown"
    seen_at 4
    click $(centre houseAd.close)
    await_rgb "the banner shows" banner "$banner_x" "$banner_y" "$banner_shown"
  else
    await_rgb "the intro has gone" after_intro "$intro_x" "$intro_y" "!($intro_shown)"
    seen_at 4.5
  fi
}

# Audio frames written so far.
frames_written() { echo $(($(stat -c %s "$audio") / 8)); }
# Waits until the program has written `$1` frames of audio in all (the disk driver writes
# about as fast as real time).
wait_frames() { wait_for "the program wrote no more than $(frames_written) of $1 audio frames" 60 frames_reach "$1"; }
frames_reach() { [[ $(frames_written) -ge $1 ]]; }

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
# Takes screenshot `shot` and tells whether the luminance of its pixel x y is above `level`
# (an awk expression).
shot_luminance_above() {
  screenshot "$1"
  awk -v l="$(luminance "$1" "$2" "$3")" "BEGIN { exit !(l > $4) }"
}
# Takes screenshot `shot` and tells whether the luminance of its pixel x y differs from `from`
# by more than 0.02.
shot_luminance_differs() {
  screenshot "$1"
  awk -v a="$4" -v b="$(luminance "$1" "$2" "$3")" 'BEGIN { exit !((a - b) ^ 2 > 0.0004) }'
}

# Waits up to `$1` seconds for the program to end by itself, and checks it ended with code 0.
expect_exit() {
  wait_for "the program is still running" "$1" program_ended
  local code=0
  wait "$app_pid" || code=$?
  app_pid=""
  [[ $code -eq 0 ]] || fail "the program exited with $code"
}
program_ended() { ! running; }

# Ends the program as the window manager's close would, and checks it ended cleanly. The
# audio clock's watcher ends with the program; it is waited for, so that its notes are all
# written before anyone reads them.
stop_app() {
  kill -TERM "$app_pid"
  local code=0
  wait "$app_pid" || code=$?
  app_pid=""
  if [[ -n ${clock_pid:-} ]]; then
    wait "$clock_pid" || true
    clock_pid=""
  fi
  [[ $code -eq 0 ]] || fail "the program exited with $code"
}

# The layout's size, "WIDTHxHEIGHT": the X server's screen, where the window shows the layout
# at its own size, so that layout units are screen pixels.
screen_size=$(python3 -c 'import json, sys; l = json.load(open(sys.argv[1])); print(l["width"], l["height"], sep="x")' "$(dirname "$program")/assets/layout.json")
screen_width=${screen_size%x*}

# The centre of each laid-out element named, in layout units: a line "x y" each.
centre() { python3 "$(dirname "${BASH_SOURCE[0]}")/../../tools/element_centre.py" "$(dirname "$program")/assets/layout.json" "$@"; }

# The generated sound pack next to the program.
sound() { echo "$(dirname "$program")/assets/sounds/$1.flac"; }

# Where the screen shows the intro, the interstitial and the banner, and how each looks.
intro_shown="b > 0.6 && r < 0.6"
interstitial_shown="r > 0.8 && g > 0.7 && b < 0.5"
banner_shown="g > 0.4"
{ read -r intro_x intro_y; read -r ad_x ad_y; read -r banner_x banner_y; } < <(centre intro.hint houseAd.tag houseBanner)
intro_y=$((intro_y - 20))
ad_x=$((ad_x - 14))
banner_x=$((banner_x + 150)) banner_y=$((banner_y - 26))
