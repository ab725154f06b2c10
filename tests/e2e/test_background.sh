# Sent to the background, the program ends with code 0, but only from 12 s after start:
# minimised (as a window manager marks it) before then it stays; hidden after it, it ends.
# Without a store app a store link opens the store's web page.
source "$(dirname "$0")/lib.sh"
export E2E_STORE_APP=0

start_app at-start
window=$(app_window)
# Minimised as a window manager does it, at once: the state marked hidden, the window unmapped.
xprop -id "$window" -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN
xdotool windowunmap --sync "$window"
# Nothing is awaited here: a second in which the program must not end.
sleep 1
running || fail "the program ended in the background before 12 s"
xprop -id "$window" -remove _NET_WM_STATE
xdotool windowmap --sync "$window"
pass_intro

click $(centre promoter2)
python3 "$(dirname "$0")/expected_addresses.py" promo2Web >"$work/expected"
wait_for "the store link did not open the store's web page" 30 cmp -s "$work/expected" "$opened"

# Hidden at least 12.5 s after start on the program's own clock, it ends.
sleep_until 12.5
running || fail "the program ended on its own"
screenshot at_12s
xdotool windowunmap "$window"
expect_exit 30
echo "PASS"
