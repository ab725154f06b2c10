# A click on the song button: the loops restart and one pad of each part sounds, the sum of
# their three loops from their beginning with the other 28 silent; the log on standard error
# names the choices. Then mix size 8 and a random mix: the lit pads are the pads heard.
source "$(dirname "$0")/lib.sh"

songpads=(3 4 6 8 9 10 14 15 16 19 20 22 25 26 27 28 31)
drumpads=(11 12 13 17 18 23 24 29)
extrapads=(1 2 5 7 21 30)
sounds=$(dirname "$(sound b1)")

start_app
screenshot idle
read -r song_x song_y < <(centre songgen)
before_click=$(frames_written)
click "$song_x" "$song_y"

# The six lines of the click, in order: the song, drum and extras choices after their headers.
song_lines() {
  mapfile -t lines < <(grep -A1 -x -e 'gen song 1 ' -e 'gen drums 1' -e 'gen song extras 1 ' \
    "$work/app.err" | grep -v -x -e '--')
  [[ ${#lines[@]} -ge 6 ]]
}
wait_for "the click wrote no six log lines" 30 song_lines
[[ ${#lines[@]} -eq 6 && ${lines[0]} == "gen song 1 " && ${lines[2]} == "gen drums 1" &&
  ${lines[4]} == "gen song extras 1 " ]] || fail "the click's log lines are not as expected"
song=${songpads[$((lines[1] - 1))]}
drum=${drumpads[$((lines[3] - 1))]}
extra=${extrapads[$((lines[5] - 1))]}
echo "chosen: song pad $song, drum pad $drum, extras pad $extra"
# The song is checked (at the end) over the second from where it restarts the loops (within a
# second of the click).
wait_frames $((before_click + 2 * 48000 + 24000))
after_song=$(frames_written)
head -c $((after_song * 8)) "$audio" >"$work/song.raw"

# The mix size is read from the radio buttons once a frame: a frame drawn with 8 selected has
# read it.
read -r num8_x num8_y < <(centre num8)
num8_x=$((num8_x - 8))  # the button's fill, beside its digit
screenshot num8_before
num8_before=$(luminance num8_before "$num8_x" "$num8_y")
click "$num8_x" "$num8_y"
wait_for "mix size 8 is not shown selected" 30 \
  shot_luminance_differs num8_after "$num8_x" "$num8_y" "$num8_before"

# The luminance (0..1) of each pad's centre on a screenshot, pad 1 first. A pad's lit layer
# shows its loop's level, frame by frame.
pad_xy=$(centre $(printf 'happer%d ' $(seq 31)) | tr '\n' ' ')
pad_luminances() {
  convert "$shots/$1.png" -depth 8 rgb:- | python3 -c '
import sys
rgb, xy, width = sys.stdin.buffer.read(), [int(v) for v in sys.argv[1].split()], int(sys.argv[2])
for x, y in zip(xy[::2], xy[1::2]):
    r, g, b = rgb[3 * (y * width + x):3 * (y * width + x) + 3]
    print((0.212656 * r + 0.715158 * g + 0.072186 * b) / 255)' "$pad_xy" "$screen_width"
}
idle_luminances=$(pad_luminances idle)

# A random mix; the song maker's next change is 15 s after its click, after all this.
read -r mix_x mix_y < <(centre randommix)
before_mix=$(frames_written)
click "$mix_x" "$mix_y"
# Screenshots from the click on, for the next four seconds of audio and at least six of them.
shots_taken=0
shoot_until() {
  shots_taken=$((shots_taken + 1))
  screenshot "mixed$shots_taken"
  [[ $shots_taken -ge 6 ]] && frames_reach "$1"
}
wait_for "the program wrote no audio" 60 shoot_until $((before_mix + 4 * 48000))
stop_app

result=$("$audio_check" mix-from "$work/song.raw" "$before_click" $((before_click + 48000)) \
  "$sounds" "$song" "$drum" "$extra") || { echo "$result"; fail "the song is not the three loops"; }
echo "$result"
restart=$(sed -n 's/^restart at frame \([0-9]*\).*/\1/p' <<<"$result")
# The pads heard, measured from the audio 0.5 s to 1.5 s after the click.
heard=$("$audio_check" fit "$audio" "$restart" $((before_mix + 24000)) 48000 "$sounds" |
  sed -n 's/^heard: *//p')
echo "after the mix: heard pads $heard"

# The pads lit on each screenshot, against the idle screen, as a line of pad numbers.
lit_on=()
for k in $(seq "$shots_taken"); do
  lit_on+=("$(paste <(echo "$idle_luminances") <(pad_luminances "mixed$k") |
    awk '$2 > $1 + 0.1 { printf "%d ", NR }')")
done
printf '  lit on screenshot %s\n' "${lit_on[@]}"
# The screen shows the mix once it has drawn the click's frame: a pad counts as lit when one
# of three screenshots in a row shows it lit (a sparse loop may be between two hits on any
# one of them). Some three in a row must show the pads heard, and no others.
shown=""
for ((k = 0; k + 2 < shots_taken; k++)); do
  lit=$(echo "${lit_on[k]} ${lit_on[k + 1]} ${lit_on[k + 2]}" | tr ' ' '\n' | grep . | sort -n -u |
    tr '\n' ' ')
  [[ $lit == "$(echo $heard) " ]] && shown=$lit
done
[[ -n $shown ]] || fail "no screenshots show the pads heard lit, and only them"
read -r -a lit <<<"$shown"
[[ ${#lit[@]} -ge 1 && ${#lit[@]} -le 8 ]] || fail "a mix of 8 draws lit ${#lit[@]} pads"
[[ " ${lit[*]} " != *" 31 "* ]] || fail "pad 31 was drawn"
echo "PASS"
