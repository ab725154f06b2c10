# An exit request is honoured at once, also while the sounds are still loading behind the intro:
# SIGTERM during the load of two ten-minute loops (seconds of decoding and resampling on the
# loader's threads) ends the program with code 0 before the load is through (the line that names
# loops of another length, written once every sound is in, never comes).
source "$(dirname "$0")/lib.sh"
command -v sox >/dev/null || exit 77
assets=$(dirname "$program")/assets
toy=$work/toy
mkdir -p "$toy/assets/sounds"
cp "$assets"/*.json "$toy/assets/"
for f in "$assets"/sounds/*; do ln -s "$f" "$toy/assets/sounds/"; done
rm "$toy/assets/sounds/b1.flac" "$toy/assets/sounds/b2.flac"
sox -n -r 44100 -c 2 "$toy/assets/sounds/b1.flac" synth 600 sine 440 vol 0.3
ln -s b1.flac "$toy/assets/sounds/b2.flac"
cp "$program" "$toy/looppads"
program=$toy/looppads

start_app at-start
kill -TERM "$app_pid"
expect_exit 60
grep -q "drift out of step" "$work/app.err" && fail "the load went on to its end before the program ended"
echo "PASS"
