# SHARE MY JAM puts the jam's link on the clipboard and says so; STOP ALL silences it all; the
# link pasted into the window (Ctrl+V) plays the jam again: its pad lights and sounds.
source "$(dirname "$0")/lib.sh"

start_app
read -r pad5_x pad5_y < <(centre happer5)
read -r stop_x stop_y < <(centre stopper)

click "$pad5_x" "$pad5_y"
sleep 1
click $(centre sharey)
sleep 0.3
screenshot desktop-share-my-jam
click $(centre sharejam)
copied() { xclip -o -selection clipboard 2>/dev/null | grep -q '#jam=j1\.'; }
wait_for "no jam link on the clipboard" 30 copied
screenshot desktop-jam-copied
link=$(xclip -o -selection clipboard)
echo "the desktop's jam link: ${#link} characters"

click "$stop_x" "$stop_y"
sleep 0.5
screenshot stopped
dark=$(luminance stopped "$pad5_x" "$pad5_y")
before_paste=$(frames_written)
xdotool key --window "$(app_window)" ctrl+v
wait_for "the pasted jam did not light pad 5" 30 shot_luminance_differs desktop-jam-pasted \
  "$pad5_x" "$pad5_y" "$dark"
wait_frames $((before_paste + 2 * 48000))
stop_app

# The jam starts as it started: the loops restart and pad 5's loop plays from its beginning.
"$audio_check" steps "$audio" "$before_paste" $((before_paste + 48000)) loops "$(sound b5)" ||
  fail "the pasted jam does not play pad 5's loop from its start"
echo "PASS"
