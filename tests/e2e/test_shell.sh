# The shell on the real program: the intro at start, the interstitial at 4 s (closed with the
# Escape key, a phone's back button), the banner or the logo as the build's ad setting says,
# the menu, every link opened through the system's opener, and the menu's exit entry ending
# the program with code 0.
source "$(dirname "$0")/lib.sh"
export E2E_STORE_APP=1  # a store app takes market:// addresses as they are

start_app at-start
await_rgb "the intro shows at start" intro "$intro_x" "$intro_y" "$intro_shown"
if [[ $ads == served ]]; then
  await_rgb "the interstitial shows over the intro" interstitial "$ad_x" "$ad_y" \
    "$interstitial_shown"
  xdotool windowfocus --sync "$(app_window)" key Escape
else
  # The program's clock is at most this far on: the intro must still show.
  sleep_until 4
  shot_rgb_is intro_late "$intro_x" "$intro_y" "$intro_shown" ||
    fail "the intro does not show until 4.5 s"
fi
await_rgb "the intro has gone" after_intro "$intro_x" "$intro_y" "!($intro_shown)"
if [[ $ads == served ]]; then
  await_rgb "the banner shows" after_intro "$banner_x" "$banner_y" "$banner_shown"
else
  await_rgb "the logo shows" after_intro "$banner_x" "$banner_y" "g < 0.2"
fi

read -r entry_x entry_y < <(centre play_mc)
menu_shown() {
  screenshot menu
  local diff
  diff=$(convert "$shots/after_intro.png" "$shots/menu.png" \
    -crop "200x150+$((entry_x - 100))+$((entry_y - 19))" +repage -compose difference -composite \
    -format '%[fx:mean]' info: | tail -n1)
  echo "menu region change: $diff" >&2
  awk -v d="$diff" 'BEGIN { exit !(d > 0.02) }'
}
# Each address is awaited before the next click: the opener runs apart from the program, so
# two quick clicks could note their addresses in either order. sharey opens the share buttons.
# The buttons of the main screen come first: the open menu lies over the right panel's rows.
opened_count() { test "$(wc -l <"$opened")" -ge "$1"; }
count=0
open_links() {
  local element
  for element in "$@"; do
    if [[ $element == banner ]]; then click "$banner_x" "$banner_y"; else click $(centre "$element"); fi
    [[ $element == sharey ]] && continue
    count=$((count + 1))
    wait_for "$element opened no address" 30 opened_count $count
  done
}
open_links promoter2 sharey facebookshare twittershare googleshare
click $(centre showmenu)
wait_for "the menu did not open" 30 menu_shown
links=(play_mc facebook_mc moreapps_mc)
expected=(promo2 facebookShare twitterShare googleShare rate facebookPage moreApps)
[[ $ads == served ]] && links+=(banner) expected+=(promo2)
open_links "${links[@]}"
python3 "$(dirname "$0")/expected_addresses.py" "${expected[@]}" >"$work/expected"
diff -u "$work/expected" "$opened" || fail "the addresses opened are not the expected ones"

click $(centre options_mc)
expect_exit 30
echo "PASS"
