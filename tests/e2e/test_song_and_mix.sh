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
sleep 2.5
after_song=$(frames_written)

# The six lines of the click, in order: the song, drum and extras choices after their headers.
mapfile -t lines < <(grep -A1 -x -e 'gen song 1 ' -e 'gen drums 1' -e 'gen song extras 1 ' \
  "$work/app.err" | grep -v -x -e '--')
[[ ${#lines[@]} -eq 6 && ${lines[0]} == "gen song 1 " && ${lines[2]} == "gen drums 1" &&
  ${lines[4]} == "gen song extras 1 " ]] || fail "the click's log lines are not as expected"
song=${songpads[$((lines[1] - 1))]}
drum=${drumpads[$((lines[3] - 1))]}
extra=${extrapads[$((lines[5] - 1))]}
echo "chosen: song pad $song, drum pad $drum, extras pad $extra"

read -r mix_x mix_y < <(centre randommix)
read -r num8_x num8_y < <(centre num8)
click "$num8_x" "$num8_y"
sleep 0.3
before_mix=$(frames_written)
click "$mix_x" "$mix_y"
sleep 2
screenshot mixed
stop_app

head -c $((after_song * 8)) "$audio" >"$work/song.raw"
result=$("$audio_check" mix-from "$work/song.raw" "$before_click" $((before_click + 48000)) \
  "$sounds" "$song" "$drum" "$extra") || { echo "$result"; fail "the song is not the three loops"; }
echo "$result"
restart=$(sed -n 's/^restart at frame \([0-9]*\).*/\1/p' <<<"$result")

# The pads heard after the mix, measured from the audio one second after the click.
heard=$("$audio_check" fit "$audio" "$restart" $((before_mix + 24000)) 48000 "$sounds" |
  sed -n 's/^heard: *//p')
lit=()
for pad in $(seq 31); do
  read -r x y < <(centre "happer$pad")
  a=$(luminance idle "$x" "$y")
  b=$(luminance mixed "$x" "$y")
  awk -v a="$a" -v b="$b" 'BEGIN { exit !(b > a + 0.1) }' && lit+=("$pad")
done
echo "after the mix: heard pads $heard; lit pads ${lit[*]}"
[[ ${#lit[@]} -ge 1 && ${#lit[@]} -le 8 ]] || fail "a mix of 8 draws lit ${#lit[@]} pads"
[[ " ${lit[*]} " != *" 31 "* ]] || fail "pad 31 was drawn"
[[ $(echo $heard) == "${lit[*]}" ]] || fail "the pads heard are not the pads lit"
echo "PASS"
