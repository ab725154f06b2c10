#!/usr/bin/env bash
# Ten minutes (or $2 s) of the song maker on a real sound server, recorded from the server and
# measured from the sound alone: how far each change of the song maker lands from the loops'
# own bar line, over time. The program ($1, a built looppads) plays a measuring pack in place
# of its loops: each loop is a steady tone of its own (a multiple of 200 Hz, 600 to 6,600 Hz)
# with a 10 ms burst of 12 kHz on each of its two bar lines, so the recording shows the bars
# of the loops that sound and the moment each pad comes in or goes out. It plays through a
# private PulseAudio null sink (recorded with parec) under Xvfb; the song maker is started with
# a click after the intro. With `pack` as $3 it plays its own sound pack instead and reports
# the loudness band of the recording (5 s RMS) instead of the bars.
#   bench/desktop/song_on_the_bar.sh build/run/looppads [SECONDS [pack]]
set -euo pipefail
built=$(realpath "$1")
seconds=${2:-600}
mode=${3:-bars}
here=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3  # Debian's, with numpy

# The program with the measuring pack beside it, in a folder of its own.
stage=$(mktemp -d)
mkdir -p "$stage/assets"
cp "$built" "$stage/looppads-song-on-the-bar"
cp -r "$(dirname "$built")/assets/." "$stage/assets/"
if [[ $mode == bars ]]; then
  rm -f "$stage"/assets/sounds/b[0-9]*.*
  "$py" "$here/song_on_the_bar.py" pack "$stage/assets/sounds"
fi
set -- "$stage/looppads-song-on-the-bar" /bin/true
source "$here/../../tests/e2e/lib.sh"
out=${SONG_BAR_OUT:-$work}
mkdir -p "$out"

use_pulse "$work/pulse"
start_pulse
parec --device=null.monitor --format=float32le --rate=48000 --channels=2 --latency-msec=20 \
  "$out/recording.raw" &
record_pid=$!
trap 'kill $record_pid 2>/dev/null || true; cleanup; rm -rf "$stage"' EXIT

start_x
# The program's log is written to $out as it runs.
[[ $out == "$work" ]] || ln -sf "$out/app.err" "$work/app.err"
launch_app SDL_AUDIODRIVER=pulseaudio
pass_intro
click $(centre songgen)
echo "song maker started; recording ${seconds} s into $out"
sleep "$seconds"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
kill "$record_pid"
"$py" "$here/song_on_the_bar.py" "$mode" "$out/recording.raw" "$out/app.err"
