# Bad input never half-starts the program: each broken asset gives one clear line naming the
# file or the element, and exit code 1, before any window opens.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
assets=$(dirname "$program")/assets
status=0

# Runs a copy of the program beside an asset folder that `break_it` has damaged, and expects
# exit code 1 and a message containing `expected`.
case_of() {
  local name=$1 expected=$2 break_it=$3
  local dir=$work/$name
  mkdir -p "$dir/assets/sounds"
  cp "$program" "$dir/looppads"
  cp "$assets/layout.json" "$dir/assets/"
  for f in "$assets"/sounds/*; do ln -s "$f" "$dir/assets/sounds/"; done
  (cd "$dir/assets" && eval "$break_it")
  local code=0
  # No display: were the program to get as far as a window, it would fail differently.
  DISPLAY= SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 20 "$dir/looppads" \
    >"$dir/out" 2>"$dir/err" || code=$?
  if [[ $code -eq 1 ]] && grep -qF -- "$expected" "$dir/err"; then
    echo "ok   $name: $(cat "$dir/err")"
  else
    echo "FAIL $name: exit $code, stderr: $(cat "$dir/err")"
    status=1
  fi
}

case_of missing_sound "sounds/b7: no sound file" "rm sounds/b7.flac"
case_of zero_length_sound "sounds/b3.flac" "rm sounds/b3.flac && : > sounds/b3.flac"
case_of truncated_wav "sounds/b9.wav: truncated" \
  "rm sounds/b9.flac && sox '$assets/sounds/b9.flac' -b 16 sounds/b9.wav && truncate -s 50000 sounds/b9.wav"
case_of corrupt_wav "sounds/b4.wav" \
  "rm sounds/b4.flac && { printf 'RIFF\\x10\\x00\\x00\\x00WAVEfmt '; head -c 4000 /dev/urandom; } > sounds/b4.wav"
case_of malformed_layout "layout.json: not valid JSON" "printf '{\"width\": 1280, \"elements\": [' > layout.json"
case_of layout_lacks_element "layout.json: the layout lacks the element 'happer17'" \
  "python3 -c \"import json; d = json.load(open('layout.json')); d['elements'] = [e for e in d['elements'] if e['name'] != 'happer17']; json.dump(d, open('layout.json', 'w'))\""
exit $status
