# A rhythm typed on the keyboard is heard as it is typed, and PLAY REC plays it back with the
# same timing; KEYS shows each pad's key over it.
source "$(dirname "$0")/lib.sh"

start_app
watch_audio_clock
read -r keys_x keys_y < <(centre showkeys)
read -r play_x play_y < <(centre playarray)
read -r rest_x rest_y < <(centre covers)  # nothing there takes input
read -r badge_x badge_y < <(centre keyss.key31)

screenshot without_keys
hidden=$(luminance without_keys "$badge_x" "$badge_y")
click "$keys_x" "$keys_y"
# The overlay shows: pad 31's key badge changes the pixel under it.
wait_for "the key overlay does not show" 30 \
  shot_luminance_differs keys_shown "$badge_x" "$badge_y" "$hidden"
echo "pad 31's key badge: luminance $hidden without the overlay, $(luminance keys_shown "$badge_x" "$badge_y") with it"
click "$keys_x" "$keys_y"
xdotool mousemove "$rest_x" "$rest_y"  # keys go to the window under the pointer

# Pad 1's loop (A) switched on and off, four key releases recorded with their timing.
typed_from=$(frames_written)
# --delay 0: each key's press and release arrive together, so the typed switch (on the press)
# and the recorded time (of the release) coincide.
xdotool key --delay 0 a sleep 0.35 key --delay 0 a sleep 0.5 key --delay 0 a \
  sleep 0.25 key --delay 0 a
# The last key has been heard (half a second on) before the playback starts; the playback
# (its first key once the click is handled, the last 1.1 s later) has been heard in full three
# seconds on, with the audio clock's notes on both sides of its last switch.
wait_frames $(($(frames_written) + 24000))
played_from=$(frames_written)
click "$play_x" "$play_y"
wait_frames $((played_from + 3 * 48000))
stop_app

# Each switch, typed or played, is heard from the start of the first audio block (5.3 ms)
# rendered after its handler ran, and a playback step runs within a millisecond of its recorded
# time: on an idle machine the played offsets keep the typed ones within two blocks and two
# milliseconds (12.7 ms). A loaded machine may also keep the program's threads waiting behind
# other processes before a handler or an audio block runs; 20 ms more covers that (the largest
# seen with every core busy was 16 ms), and is still far below the 250 ms the closest two keys
# are apart, so a wrong delay shows.
"$audio_check" same-rhythm "$audio" "$work/clock" "$typed_from" "$played_from" 4 32.7 ||
  fail "the playback does not keep the typed rhythm"
echo "PASS"
