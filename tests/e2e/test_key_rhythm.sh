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
click "$keys_x" "$keys_y"
sleep 0.7
screenshot keys_shown
click "$keys_x" "$keys_y"
xdotool mousemove "$rest_x" "$rest_y"  # keys go to the window under the pointer
sleep 0.5

# Pad 1's loop (A) switched on and off, four key releases recorded with their timing.
typed_from=$(frames_written)
# --delay 0: each key's press and release arrive together, so the typed switch (on the press)
# and the recorded time (of the release) coincide.
xdotool key --delay 0 a sleep 0.35 key --delay 0 a sleep 0.5 key --delay 0 a \
  sleep 0.25 key --delay 0 a
sleep 0.8
played_from=$(frames_written)
click "$play_x" "$play_y"
sleep 2.5
stop_app

# A switch is heard from the start of the first audio block (5.3 ms) rendered after its
# handler ran, so each switch, typed or played, lands up to one block late; a playback step
# runs within a millisecond of its recorded time. The played offsets therefore keep the typed
# ones within two blocks and two milliseconds.
"$audio_check" same-rhythm "$audio" "$work/clock" "$typed_from" "$played_from" 4 12.7 ||
  fail "the playback does not keep the typed rhythm"

shown=$(luminance keys_shown "$badge_x" "$badge_y")
hidden=$(luminance without_keys "$badge_x" "$badge_y")
echo "pad 31's key badge: luminance $hidden without the overlay, $shown with it"
awk -v a="$hidden" -v b="$shown" 'BEGIN { exit !((a - b) ^ 2 > 0.0004) }' ||
  fail "the key overlay does not show"
echo "PASS"
