# Bad input never leaves the program half-running: each broken asset gives one clear line
# naming the file or the element, and exit code 1 (a broken layout before any window opens, a
# sound file once decoding behind the intro finds it out); with a display the same line is
# shown in a message box. A pack whose loops differ in length plays, saying so once.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
chmod 755 "$work"
xvfb_pid=
trap '[[ -n $xvfb_pid ]] && kill $xvfb_pid; rm -rf "$work"' EXIT
assets=$(dirname "$program")/assets
status=0
# As root every file is readable; the program runs as nobody so that a locked file is locked.
as_user=()
[[ $(id -u) -eq 0 ]] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)

# A copy of the program beside a copy of the assets (sounds linked) in $work/$1.
make_copy() {
  local dir=$work/$1
  mkdir -p "$dir/assets/sounds"
  cp "$program" "$dir/looppads"
  cp "$assets/layout.json" "$assets/midi.json" "$dir/assets/"
  for f in "$assets"/sounds/*; do ln -s "$f" "$dir/assets/sounds/"; done
  chmod -R a+rX "$dir"
}

# Runs a copy of the program beside an asset folder that `break_it` has damaged, and expects
# exit code 1 and a message containing `expected`.
case_of() {
  local name=$1 expected=$2 break_it=$3
  local dir=$work/$name
  make_copy "$name"
  (cd "$dir/assets" && eval "$break_it")
  local code=0
  # No display: the window opens offscreen, as it was asked to. No message box.
  DISPLAY= SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LOOPPADS_NO_MESSAGE_BOX=1 \
    timeout 120 "${as_user[@]}" "$dir/looppads" >"$dir/out" 2>"$dir/err" || code=$?
  if [[ $code -eq 1 ]] && grep -qF -- "$expected" "$dir/err"; then
    echo "ok   $name: $(cat "$dir/err")"
  else
    echo "FAIL $name: exit $code, stderr: $(cat "$dir/err")"
    status=1
  fi
}

case_of missing_sound "sounds/b7: no sound file" "rm sounds/b7.flac"
case_of zero_length_sound "sounds/b3.flac" "rm sounds/b3.flac && : > sounds/b3.flac"
case_of truncated_wav "sounds/b9.wav: truncated" \
  "rm sounds/b9.flac && sox '$assets/sounds/b9.flac' -b 16 sounds/b9.wav && truncate -s 50000 sounds/b9.wav"
case_of corrupt_wav "sounds/b4.wav" \
  "rm sounds/b4.flac && { printf 'RIFF\\x10\\x00\\x00\\x00WAVEfmt '; head -c 4000 /dev/urandom; } > sounds/b4.wav"
case_of malformed_layout "layout.json: not valid JSON" "printf '{\"width\": 1280, \"elements\": [' > layout.json"
case_of layout_lacks_element "layout.json: the layout lacks the element 'happer17'" \
  "python3 -c \"import json; d = json.load(open('layout.json')); d['elements'] = [e for e in d['elements'] if e['name'] != 'happer17']; json.dump(d, open('layout.json', 'w'))\""
case_of unreadable_sound "sounds/b5.flac: permission denied" \
  "rm sounds/b5.flac && cp '$assets/sounds/b5.flac' sounds/ && chmod 000 sounds/b5.flac"
case_of unreadable_layout "layout.json: permission denied" "chmod 000 layout.json"
case_of too_many_channels "sounds/b6.wav: too many channels: 10 (at most 8)" \
  "rm sounds/b6.flac && sox '$assets/sounds/b6.flac' sounds/b6.wav trim 0 100s remix 1 2 1 2 1 2 1 2 1 2"
case_of parent_cycle "layout.json: element 'sharepanel' is its own ancestor: sharepanel -> sharey -> sharepanel" \
  "python3 -c \"import json; d = json.load(open('layout.json')); e = {x['name']: x for x in d['elements']}; e['sharepanel']['parent'] = 'sharey'; json.dump(d, open('layout.json', 'w'))\""
case_of midi_map_short "midi.json: 'notes' lists 30 pads, not 31" \
  "python3 -c \"import json; d = json.load(open('midi.json')); d['notes'].pop(); json.dump(d, open('midi.json', 'w'))\""
case_of midi_map_missing "midi.json: cannot open the controller map" "rm midi.json"
# Layouts that would cost without bound to draw or to start are refused at once.
case_of huge_pads "layout.json: element 'happer" \
  "python3 -c \"import json; d = json.load(open('layout.json')); [e.update(w=16384, h=16384) for e in d['elements'] if e['name'].startswith('happer')]; json.dump(d, open('layout.json', 'w'))\""
case_of many_elements "layout.json: the layout has 200569 elements, at most 4096" \
  "python3 -c \"import json; d = json.load(open('layout.json')); d['elements'] += [{'name': 'x%d' % k, 'kind': 'picture'} for k in range(200000)]; json.dump(d, open('layout.json', 'w'))\""

# Runs the command (with its arguments) every 0.1 s until it succeeds, for up to `$1` seconds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [[ $SECONDS -ge $deadline ]] && return 1
    sleep 0.1
  done
}

# A loop of another length: the program starts (it gets as far as running, silent, offscreen)
# and says once which loop differs, once every sound is in; the line is waited for, and
# checked once the window has run for a second more.
make_copy odd_length
(cd "$work/odd_length/assets" && rm sounds/b5.flac && sox "$assets/sounds/b5.flac" sounds/b5.flac trim 0 96000s)
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LOOPPADS_NO_MESSAGE_BOX=1 \
  "$work/odd_length/looppads" >/dev/null 2>"$work/odd_length/err" &
odd_pid=$!
b1_frames=$(soxi -s "$assets/sounds/b1.flac")
warning="looppads: loop b5 (96000 frames) differs in length from b1 ($b1_frames frames at 48 kHz); they play, but drift out of step"
wait_for 120 grep -qsxF -- "$warning" "$work/odd_length/err" && sleep 1
kill "$odd_pid" 2>/dev/null
wait "$odd_pid" 2>/dev/null || true
if [[ $(grep -cxF -- "$warning" "$work/odd_length/err") -eq 1 ]]; then
  echo "ok   odd_length: $warning"
else
  echo "FAIL odd_length: stderr: $(cat "$work/odd_length/err")"
  status=1
fi

# With a display: the same line in a message box, which waits for its OK.
make_copy message_box
printf '{"width": 1280, "elements": [' >"$work/message_box/assets/layout.json"
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_for 30 test -s "$work/display"
export DISPLAY=:$(head -n1 "$work/display")
timeout 120 "$work/message_box/looppads" >/dev/null 2>"$work/message_box/err" &
box_pid=$!
box_code=0
# The box's top-level window, "WIDTHxHEIGHT+X+Y" (xdotool cannot match the box's name).
box=
find_box() {
  box=$(xwininfo -root -tree | awk '/"Zumblox 2"/ { print $(NF - 1); exit }')
  [[ $box =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]]
}
# The box's one button, OK, sits at the middle of its bottom edge. A box not yet drawn, placed
# or taking input ignores the click, so it is found again and clicked until the program ends.
box_closed() {
  if find_box; then
    xdotool mousemove $((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) \
      $((BASH_REMATCH[4] + BASH_REMATCH[2] - 28)) click 1
    sleep 0.2
  fi
  ! kill -0 "$box_pid" 2>/dev/null
}
if wait_for 60 find_box; then
  [[ -n ${E2E_SHOTS:-} ]] && import -window root "$E2E_SHOTS/message_box.png"
  wait_for 60 box_closed || true
  wait "$box_pid" || box_code=$?
  if [[ $box_code -eq 1 ]] && grep -qF "layout.json: not valid JSON" "$work/message_box/err"; then
    echo "ok   message_box: shown, closed by its OK, exit 1"
  else
    echo "FAIL message_box: exit $box_code, stderr: $(cat "$work/message_box/err")"
    status=1
  fi
else
  kill "$box_pid" 2>/dev/null || true
  echo "FAIL message_box: no box appeared; stderr: $(cat "$work/message_box/err")"
  status=1
fi
exit $status
