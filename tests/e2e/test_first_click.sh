# The loops run silently from start; the first click on a pad restarts them and that pad's
# loop is heard from its beginning, sample for sample; the pad lights up.
source "$(dirname "$0")/lib.sh"

start_app
grep -q '^audio: ' "$work/app.err" || fail "no audio format line on standard error"
sleep 1
screenshot before
read -r pad_x pad_y < <(centre happer5)
before_click=$(frames_written)
click $pad_x $pad_y
sleep 2.5
screenshot after
stop_app

"$audio_check" loop-from "$audio" "$(sound b5)" "$before_click" $((before_click + 48000)) ||
  fail "pad 5's loop is not what was heard"
lit_before=$(luminance before $pad_x $pad_y)
lit_after=$(luminance after $pad_x $pad_y)
echo "pad 5 luminance: $lit_before before, $lit_after after"
awk -v a="$lit_before" -v b="$lit_after" 'BEGIN { exit !(b > a + 0.1) }' ||
  fail "pad 5 does not light up"
echo "PASS"
