# In the open volume view, dragging a sounding pad's knob to the bottom of its groove silences
# that pad from the next frame; a touch on the skin button recolours the screen.
source "$(dirname "$0")/lib.sh"

start_app
read -r pad_x pad_y < <(centre happer12)
read -r knob_x knob_y < <(centre volume_mc12)
read -r view_x view_y < <(centre vcontrol)
read -r skin_x skin_y < <(centre colorchange)

before_click=$(frames_written)
click "$pad_x" "$pad_y"
click "$view_x" "$view_y"
# The pad sounds for a second or more (its restart comes within the first second) before the
# drag; the view is open for the drag, as its click is handled first.
wait_frames $((before_click + 2 * 48000))
screenshot volume_view
before_drag=$(frames_written)
drag "$knob_x" "$knob_y" $((knob_y + 70))
after_drag=$(frames_written)
wait_frames $((after_drag + 48000))
screenshot dragged

mean() { convert "$shots/$1.png" -resize 1x1\! -format '%[fx:r] %[fx:g] %[fx:b]\n' info:; }
read -r r1 g1 b1 < <(mean dragged)
recoloured() {
  screenshot skin
  read -r r2 g2 b2 < <(mean skin)
  awk -v a="$r1 $g1 $b1" -v b="$r2 $g2 $b2" 'BEGIN {
    split(a, x); split(b, y); d = 0; for (i = 1; i <= 3; i++) d += (x[i] - y[i]) ^ 2
    exit !(d > 0.0001) }'
}
click "$skin_x" "$skin_y"
wait_for "the skin did not change the screen" 30 recoloured
echo "mean colour: $r1 $g1 $b1 before the skin, $r2 $g2 $b2 with it"
stop_app

"$audio_check" loop-from "$audio" "$(sound b12)" "$before_click" $((before_click + 48000)) \
  $((before_drag - before_click - 48000)) || fail "pad 12 did not sound before the drag"
# The knob reaches the bottom during the drag; the next frame (within 17 ms) sets the volume,
# which the next audio block plays: allow for a frame, device buffers, the volume ramp and a
# busy machine (the knob reaches the bottom well before the drag ends).
"$audio_check" quiet-from "$audio" $((after_drag + 4800)) || fail "pad 12 still sounds"
echo "PASS"
