# An exit request is honoured at once, also while the program is still busy starting: SIGTERM
# during the load of two ten-minute loops (seconds of decoding and resampling) ends it with code 0
# and one line, where the load alone would have gone on to open a window.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v sox >/dev/null || exit 77
assets=$(dirname "$program")/assets
mkdir -p "$work/assets/sounds"
cp "$assets/layout.json" "$work/assets/"
for f in "$assets"/sounds/*; do ln -s "$f" "$work/assets/sounds/"; done
rm "$work/assets/sounds/b1.flac" "$work/assets/sounds/b2.flac"
sox -n -r 44100 -c 2 "$work/assets/sounds/b1.flac" synth 600 sine 440 vol 0.3
# Twice as long a load, so that even an optimised build is still at it when the request comes.
ln -s b1.flac "$work/assets/sounds/b2.flac"
cp "$program" "$work/looppads"

# No display: a start that got through its load would stop with exit code 1 at the window.
DISPLAY= SDL_AUDIODRIVER=dummy LOOPPADS_NO_MESSAGE_BOX=1 "$work/looppads" 2>"$work/err" &
pid=$!
# The request is sent once the program holds SIGTERM (bit 15 of the caught-signal mask).
deadline=$((SECONDS + 60))
until [[ -r /proc/$pid/status ]] &&
  (($(printf '%d' "0x$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status")") & (1 << 14))); do
  if ((SECONDS > deadline)) || ! kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program never took SIGTERM"; cat "$work/err"; exit 1
  fi
  sleep 0.05
done
asked=$(date +%s.%N)
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
took=$(awk -v a="$asked" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
if [[ $code -ne 0 ]] || ! grep -q "asked to end while busy" "$work/err"; then
  echo "FAIL: exit code $code, $took s after SIGTERM, stderr:"; cat "$work/err"; exit 1
fi
echo "ok: ended $took s after SIGTERM during the start: $(cat "$work/err")"
