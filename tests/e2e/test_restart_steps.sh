# Restarting the loops does not click: around the first pad's restart, each RESTART (single
# ones and a quick burst), STOP ALL and the first pad after it, no step from one sample of the
# written audio to the next is larger than the largest step of the sounding loops themselves.
# The pads are those whose loops begin farthest from zero.
source "$(dirname "$0")/lib.sh"

start_app
read -r syncer_x syncer_y < <(centre syncer)
read -r stopper_x stopper_y < <(centre stopper)

windows=()  # "from to loops|silence pads..." for each restart
# Acts at once and notes the audio written so far; the action lands within the second of audio
# that is then awaited.
act() {
  local x=$1 y=$2 repeats=$3
  shift 3
  local from
  from=$(frames_written)
  xdotool mousemove "$x" "$y" click --repeat "$repeats" --delay 30 1
  wait_frames $((from + 48000))
  windows+=("$from $(frames_written) $*")
}

read -r x y < <(centre happer25)
act "$x" "$y" 1 loops b25  # the first pad restarts every loop
for pad in 19 31; do
  read -r x y < <(centre happer$pad)
  click "$x" "$y"
done
# Their switch-on is heard before the next restart's window opens.
wait_frames $(($(frames_written) + 19200))
for _ in 1 2 3; do act "$syncer_x" "$syncer_y" 1 loops b19 b25 b31; done
act "$syncer_x" "$syncer_y" 6 loops b19 b25 b31
act "$stopper_x" "$stopper_y" 1 silence b19 b25 b31
read -r x y < <(centre happer19)
act "$x" "$y" 1 loops b19
stop_app

for window in "${windows[@]}"; do
  read -r from to after pads <<<"$window"
  files=()
  for pad in $pads; do files+=("$(sound "$pad")"); done
  echo -n "$pads: "
  "$audio_check" steps "$audio" "$from" "$to" "$after" "${files[@]}" ||
    fail "a restart steps more than the loops $pads do"
done
echo "PASS"
