# The shell on the real program: the intro at start, the interstitial at 4 s (closed with the
# Escape key, a phone's back button), the banner or the logo as the build's ad setting says,
# the menu, every link opened through the system's opener, and the menu's exit entry ending
# the program with code 0.
source "$(dirname "$0")/lib.sh"
export E2E_STORE_APP=1  # a store app takes market:// addresses as they are

# Red, green and blue (0..1) of the screenshot's pixel at x y.
rgb() { convert "$shots/$1.png" -crop "1x1+$2+$3" -format '%[fx:r] %[fx:g] %[fx:b]\n' info:; }
rgb_is() { awk -v r="$1" -v g="$2" -v b="$3" "BEGIN { exit !($4) }"; }
# rgb of shot x y must satisfy the awk condition on r, g, b.
expect_rgb() {
  local what=$1 shot=$2 x=$3 y=$4 cond=$5 r g b
  read -r r g b < <(rgb "$shot" "$x" "$y")
  echo "$what: $r $g $b"
  rgb_is "$r" "$g" "$b" "$cond" || fail "$what"
}
# Takes screenshot `shot` until its pixel x y satisfies the condition, up to `until` seconds
# after start (a busy machine may start the program's clock late).
await_rgb() {
  local what=$1 shot=$2 x=$3 y=$4 cond=$5 until=$6 r g b
  while :; do
    screenshot "$shot"
    read -r r g b < <(rgb "$shot" "$x" "$y")
    rgb_is "$r" "$g" "$b" "$cond" && break
    awk -v s="$(since_start)" -v u="$until" 'BEGIN { exit !(s > u) }' && fail "$what"
    sleep 0.1
  done
  echo "$what at $(since_start) s: $r $g $b"
}

start_app at-start
screenshot intro
read -r hint_x hint_y < <(centre intro.hint)
expect_rgb "the intro shows at start" intro "$hint_x" "$((hint_y - 20))" "b > 0.6 && r < 0.6"

read -r banner_x banner_y < <(centre houseBanner)
banner_probe_x=$((banner_x + 150)) banner_probe_y=$((banner_y - 26))
intro_shown="b > 0.6 && r < 0.6"
if [[ $ads == served ]]; then
  sleep_until 3.9
  read -r tag_x tag_y < <(centre houseAd.tag)
  await_rgb "the interstitial shows at 4 s" interstitial $((tag_x - 14)) "$tag_y" \
    "r > 0.8 && g > 0.7 && b < 0.5" 8
  sleep 1
  window=$(xdotool search --onlyvisible --name "Zumblox 2" | head -n1)
  xdotool windowfocus --sync "$window" key Escape
else
  sleep_until 4
  screenshot intro_late
  expect_rgb "the intro still shows before 4.5 s" intro_late "$hint_x" "$((hint_y - 20))" \
    "$intro_shown"
fi
await_rgb "the intro has gone" after_intro "$hint_x" "$((hint_y - 20))" "!($intro_shown)" 9
sleep 0.3
screenshot after_intro
if [[ $ads == served ]]; then
  expect_rgb "the banner shows" after_intro "$banner_probe_x" "$banner_probe_y" "g > 0.4"
else
  expect_rgb "the logo shows" after_intro "$banner_probe_x" "$banner_probe_y" "g < 0.2"
fi

click $(centre showmenu)
sleep 0.5
screenshot menu
read -r entry_x entry_y < <(centre play_mc)
diff=$(convert "$shots/after_intro.png" "$shots/menu.png" -crop "200x150+$((entry_x - 100))+$((entry_y - 19))" \
  +repage -compose difference -composite -format '%[fx:mean]' info: | tail -n1)
echo "menu region change: $diff"
awk -v d="$diff" 'BEGIN { exit !(d > 0.02) }' || fail "the menu did not open"

for element in play_mc facebook_mc moreapps_mc promoter2 sharey facebookshare twittershare \
  googleshare; do
  click $(centre "$element")
  sleep 0.3
done
expected=(rate facebookPage moreApps promo2 facebookShare twitterShare googleShare)
if [[ $ads == served ]]; then
  click "$banner_probe_x" "$banner_probe_y"
  expected+=(promo2)
fi
sleep 1
python3 "$(dirname "$0")/expected_addresses.py" "${expected[@]}" >"$work/expected"
diff -u "$work/expected" "$opened" || fail "the addresses opened are not the expected ones"

click $(centre options_mc)
expect_exit 5
echo "PASS"
