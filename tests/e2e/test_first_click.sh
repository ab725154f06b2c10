# The loops run silently from start; the first click on a pad restarts them and that pad's
# loop is heard from its beginning, sample for sample; the pad lights up.
source "$(dirname "$0")/lib.sh"

start_app
grep -q '^audio: ' "$work/app.err" || fail "no audio format line on standard error"
screenshot before
read -r pad_x pad_y < <(centre happer5)
lit_before=$(luminance before $pad_x $pad_y)
before_click=$(frames_written)
click $pad_x $pad_y
# The pad lights up at once; its loop is checked over a second from where it starts.
wait_for "pad 5 does not light up" 30 shot_luminance_above after $pad_x $pad_y "$lit_before + 0.1"
echo "pad 5 luminance: $lit_before before, $(luminance after $pad_x $pad_y) after"
wait_frames $((before_click + 3 * 48000))
stop_app

"$audio_check" loop-from "$audio" "$(sound b5)" "$before_click" $((before_click + 48000)) 96000 ||
  fail "pad 5's loop is not what was heard"
echo "PASS"
