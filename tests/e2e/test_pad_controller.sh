# A pad controller on a JACK server of the test's own (its dummy driver): the toy connects to
# the controller's ports as they appear and sends it all 31 lights; notes switch pads 1, 5 and 31
# on and off (heard in the written audio) and light them; control change 5 moves pad 5's knob
# in the volume view (heard as its level); the song maker's picks light up; a flood of 10,000
# notes in a second leaves the toy playing in step, its lights telling what is heard.
command -v jackd >/dev/null || { echo "SKIP: no jackd (the jackd2 package)"; exit 77; }
source "$(dirname "$0")/lib.sh"

controller=$(dirname "$audio_check")/e2e_midi_controller
[[ -x $controller ]] || { echo "SKIP: built without RtMidi"; exit 77; }
songpads=(3 4 6 8 9 10 14 15 16 19 20 22 25 26 27 28 31)
drumpads=(11 12 13 17 18 23 24 29)
extrapads=(1 2 5 7 21 30)
sounds=$(dirname "$(sound b1)")

# A server of its own, named after this build, so that a user's own server and another build's
# test are left alone, and a slot in JACK's registry of servers that a killed run left behind is
# taken again by the next. No client may start a server of its own (jack_lsp would).
export JACK_DEFAULT_SERVER=looppads-e2e-$(realpath "$program" | cksum | cut -d' ' -f1)
export JACK_NO_START_SERVER=1
stop_midi() {
  local code=$?
  exec 7>&- 2>/dev/null || true
  if [[ $code -ne 0 ]]; then
    [[ -s $work/jackd.log ]] && sed 's/^/  jackd: /' "$work/jackd.log" >&2
    [[ -s $work/controller.out ]] && tail -n 80 "$work/controller.out" | tr '\n' ' ' | sed 's/^/  controller: /' >&2
    [[ -s $work/controller.err ]] && sed 's/^/  controller: /' "$work/controller.err" >&2
  fi
  [[ -n ${controller_pid:-} ]] && kill "$controller_pid" 2>/dev/null || true
  # The server is waited for: on its way out it takes itself off JACK's registry of servers.
  if [[ -n ${jack_pid:-} ]] && kill "$jack_pid" 2>/dev/null; then wait "$jack_pid" 2>/dev/null || true; fi
  cleanup
}
trap stop_midi EXIT
# A server that ends at once (one of the same name still ending, say) is started again until
# one runs.
jack_up() {
  if [[ -z ${jack_pid:-} ]] || ! kill -0 "$jack_pid" 2>/dev/null; then
    # A client late on a busy machine is waited for rather than thrown out.
    jackd --no-realtime --timeout 10000 -d dummy -r 48000 -p 1024 >>"$work/jackd.log" 2>&1 &
    jack_pid=$!
  fi
  jack_lsp >/dev/null 2>&1
}
wait_for "the JACK server did not start (see its log below)" 60 jack_up

mkfifo "$work/controller.in"
"$controller" <"$work/controller.in" >"$work/controller.out" 2>"$work/controller.err" &
controller_pid=$!
exec 7>"$work/controller.in"
wait_for "the controller did not start" 30 grep -qx ready "$work/controller.out"
send() { echo "$*" >&7; }

# The controller's lights from line `mark` on.
mark() { mark=$(wc -l <"$work/controller.out"); }
lit_since_mark() { tail -n +"$((mark + 1))" "$work/controller.out" | grep -qx "light $1 $2"; }
await_light() { wait_for "the controller got no light $1 $2" 30 lit_since_mark "$1" "$2"; }
lights_since_mark() { tail -n +"$((mark + 1))" "$work/controller.out" | grep -c '^light' || true; }
heard="" gain="" lit=""
# The pads heard over the second from `$1` frames on, with every loop in step from `restart`.
heard_from() {
  wait_frames $(($1 + 48000))
  "$audio_check" fit "$audio" "$restart" "$1" 48000 "$sounds" >"$work/fit"
  heard=$(sed -n 's/^heard: *//p' "$work/fit")
  echo "  heard pads '$heard'" >&2
}
# Whether the next second of audio has exactly the pads `$1` heard.
heard_is() {
  heard_from "$(frames_written)"
  [[ $heard == "$1" ]]
}
await_heard() { wait_for "the pads heard ('$heard') are not '$1'" 60 heard_is "$1"; }
gain_of() { tr ' ' '\n' <"$work/fit" | sed -n "s/^$1://p"; }

mark
start_app
wait_for "the toy did not connect to the controller" 30 grep -q 'MIDI controller connected: e2e controller' "$work/app.err"
all_dark() { [[ $(tail -n +"$((mark + 1))" "$work/controller.out" | grep -c '^light [0-9]* 0$') -ge 31 ]]; }
wait_for "the controller did not get all 31 lights, off" 30 all_dark

# Pad 1: the first switch restarts the loops, and pad 1 alone is heard from there.
before=$(frames_written)
mark
send note 36 100
await_light 36 127
wait_frames $((before + 2 * 48000 + 24000))
head -c $(($(frames_written) * 8)) "$audio" >"$work/first.raw"
result=$("$audio_check" mix-from "$work/first.raw" "$before" $((before + 48000)) "$sounds" 1) ||
  { echo "$result"; fail "note 36 did not bring in pad 1"; }
restart=$(sed -n 's/^restart at frame \([0-9]*\).*/\1/p' <<<"$result")

# Pads 5 and 31 come in; note-offs and notes off the map change nothing.
mark
send note 40 100
send note 66 127
send off 36
send note 67 100
await_light 40 127
await_light 66 127
await_heard "1 5 31"

# Control change 5 moves pad 5's knob in the volume view: half way, then to the bottom. (A
# control change that comes before the click has opened the view moves nothing: it is sent
# again until it is heard.)
click $(centre vcontrol)
pad5_at() {
  send cc 5 "$1"
  heard_from "$(frames_written)"
  gain=$(gain_of 5)
  awk -v g="$gain" -v lo="$2" -v hi="$3" 'BEGIN { exit !(g >= lo && g <= hi) }'
}
wait_for "pad 5 is heard at $gain, not half way" 60 pad5_at 64 0.45 0.56
echo "control change 5 at 64: pad 5 heard at $gain"
wait_for "pad 5 is heard at $gain, not silent" 60 pad5_at 0 0 0.02
screenshot knob5_bottom
await_heard "1 31"

# Off again, each with its light.
mark
send note 36 1
send note 40 1
send note 66 1
await_light 36 0
await_light 40 0
await_light 66 0
await_heard ""

# The song maker: the lights of its three picks.
mark
click $(centre songgen)
song_lines() {
  mapfile -t lines < <(grep -A1 -x -e 'gen song 1 ' -e 'gen drums 1' -e 'gen song extras 1 ' \
    "$work/app.err" | grep -v -x -e '--')
  [[ ${#lines[@]} -ge 6 ]]
}
wait_for "the song maker wrote no six log lines" 30 song_lines
picks=("${songpads[$((lines[1] - 1))]}" "${drumpads[$((lines[3] - 1))]}" "${extrapads[$((lines[5] - 1))]}")
for pad in "${picks[@]}"; do await_light $((35 + pad)) 127; done
echo "song maker picks lit: $(tail -n +"$((mark + 1))" "$work/controller.out" | tr '\n' ' ')"

# A flood: 10,000 notes in a second. The toy plays on, in step, with its lights telling what is
# heard (each note's last light is its pad's state), and after stop-all a note plays as ever.
mark
click $(centre stopper)
for pad in "${picks[@]}"; do await_light $((35 + pad)) 0; done
# The audio from a moment after stop-all (past the fade of the pads it silenced) is checked as
# a file of its own, which starts silent.
before=$(($(frames_written) + 4800))
wait_frames "$before"
mark
send note 36 100
await_light 36 127
wait_frames $((before + 2 * 48000 + 24000))
tail -c +$((before * 8 + 1)) "$audio" | head -c $((2 * 48000 * 8 + 24000 * 8)) >"$work/again.raw"
result=$("$audio_check" mix-from "$work/again.raw" 0 48000 "$sounds" 1) ||
  { echo "$result"; fail "note 36 after stop-all did not bring in pad 1"; }
restart=$((before + $(sed -n 's/^restart at frame \([0-9]*\).*/\1/p' <<<"$result")))
# Pads 5 and 31, 5,000 notes each: each flood note is a switch.
send flood 10000 1 40 66
wait_for "the flood did not end" 60 grep -qx flooded "$work/controller.out"
running || fail "the program ended in the flood"
# The lights come with frames: each note's last light is its pad's state once they settle.
lit_pads() {
  tail -n +"$((mark + 1))" "$work/controller.out" | awk '/^light/ { v[$2] = $3 }
    END { for (n = 36; n <= 66; n++) if (v[n] == 127) printf "%d ", n - 35 }'
}
lights_tell_audio() {
  lit=$(lit_pads)
  heard_is "$(echo $lit)"
}
wait_for "after the flood the lights say '$lit', the audio '$heard'" 60 lights_tell_audio
echo "after the flood: lit and heard pads '$heard'"
running || fail "the program ended after the flood"
stop_app
