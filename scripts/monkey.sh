#!/usr/bin/env bash
# The UI monkey in the sanitize build (AddressSanitizer and UndefinedBehaviorSanitizer): SEEDS
# seeds (default 10: seeds 1 to 10) of EVENTS random events each (default 300000), three at a
# time. Its input includes positions that are not finite or far off screen and fingers whose
# lift never comes. Fails, naming the seed and the event, on a sanitizer report or a value left
# non-finite; each seed's output lands in build/sanitize/monkey/SEED.log.
# Usage: scripts/monkey.sh [SEEDS [EVENTS]]
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-10}
events=${2:-300000}
scripts/deps.sh test
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target ui_monkey -j 3
logs=build/sanitize/monkey
mkdir -p "$logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
start=$SECONDS
seq 1 "$seeds" | xargs -P 3 -I{} sh -c \
  'build/sanitize/ui_monkey {} '"$events"' >"'"$logs"'/{}.log" 2>&1 || { echo "seed {} FAILED:"; tail -n 30 "'"$logs"'/{}.log"; exit 1; }' \
  && status=0 || status=1
cat "$logs"/*.log | grep '^ui_monkey:' || true
echo "$seeds seeds x $events events in $((SECONDS - start)) s: $([[ $status -eq 0 ]] && echo clean || echo FAILED)"
exit $status
