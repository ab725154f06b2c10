# Started while the sound server is away, the program runs silent and says so in one line,
# and nothing more while its retries fail; once a server is up it plays through it: one line
# says so, the server shows the program's stream, and a pad clicked is heard on the server's
# null sink. The server is a private PulseAudio on a socket of its own. Once with the server's
# driver named (SDL_AUDIODRIVER=pulseaudio, whose start fails while the server is away) and,
# where ALSA has no card for SDL to fall back on, once with no driver named (SDL starts ALSA
# instead, which opens nothing).
for tool in pulseaudio pactl parec; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/lib.sh"

pulse_pid= record_pid=
stop_pulse() {
  [[ -n $record_pid ]] && kill "$record_pid" 2>/dev/null
  [[ -n $pulse_pid ]] && kill "$pulse_pid" 2>/dev/null
  [[ -n $pulse_pid ]] && wait "$pulse_pid" 2>/dev/null
  record_pid= pulse_pid=
  return 0
}
trap 'stop_pulse; cleanup' EXIT

server_has_stream() { pactl list sink-inputs | grep -qF "application.process.id = \"$app_pid\""; }

# The loudest sample (0..1) of the null sink's recording from byte `$1` on, and whether it
# is above `$2`.
loudest() {
  python3 - "$pulse/monitor.raw" "$1" <<'PY'
import array, sys
data = open(sys.argv[1], "rb").read()[int(sys.argv[2]):]
samples = array.array("h", data[: len(data) // 2 * 2])
print(max((abs(s) for s in samples), default=0) / 32768)
PY
}
loud_from() { awk -v l="$(loudest "$1")" -v t="$2" 'BEGIN { exit !(l > t) }'; }
recorded() { stat -c %s "$pulse/monitor.raw"; }
recorded_past() { [[ $(recorded) -gt $1 ]]; }

# One run: the program started with `$2` as its SDL_AUDIODRIVER (none when empty), the server
# started a while after it says it is silent.
run_case() {
  local name=$1 driver=$2
  echo "== $name"
  use_pulse "$work/pulse-$name"
  if [[ -n $driver ]]; then
    launch_app SDL_AUDIODRIVER="$driver"
  else
    launch_app -u SDL_AUDIODRIVER
  fi
  wait_for "no line says the program runs silent" 30 grep -q '^audio: no output device' "$work/app.err"
  # The server stays away for a few of the program's retries.
  sleep 2
  start_pulse
  local server_up
  server_up=$(date +%s.%N)
  wait_for "no line says the program plays through the server" 30 \
    grep -q '^audio: output device found: ' "$work/app.err"
  echo "the line saying it plays came $(awk -v a="$server_up" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s after the server answered (checked every 0.1 s)"
  [[ -z $driver ]] || grep -q "^audio: output device found: $driver " "$work/app.err" ||
    fail "the program plays through another driver than $driver"
  wait_for "the server shows no stream of the program's" 30 server_has_stream
  grep '^audio: ' "$work/app.err"

  # One line for the silence, one for the sound, and no line twice (the libraries' own
  # lines included, where the first failure had them).
  [[ $(grep -c '^audio: no output device' "$work/app.err") -eq 1 ]] ||
    fail "more than one line says there is no output device"
  local twice
  twice=$(sort "$work/app.err" | uniq -d)
  [[ -z $twice ]] || fail "lines said more than once: $twice"

  # What the program plays reaches the server's sink: silence until a pad is switched on,
  # then that pad's loop.
  parec -d null.monitor --raw --format=s16le --rate=48000 --channels=2 --latency-msec=20 \
    >"$pulse/monitor.raw" 2>"$pulse/parec.err" &
  record_pid=$!
  pass_intro
  wait_for "nothing is recorded from the server's sink" 30 recorded_past 19200
  loud_from 0 0.0001 && fail "the sink is not silent before any pad is on: $(loudest 0)"
  local before
  before=$(recorded)
  click $(centre happer5)
  wait_for "pad 5 is not heard on the server's sink" 30 loud_from "$before" 0.01
  echo "pad 5 heard on the sink, loudest sample $(loudest "$before")"
  stop_app
  stop_pulse
}

start_x
run_case named pulseaudio
if grep -qs '^ *[0-9]' /proc/asound/cards; then
  echo "== no driver named: not run, as ALSA has a card here for SDL to play through"
else
  run_case unnamed ""
fi
echo "PASS"
