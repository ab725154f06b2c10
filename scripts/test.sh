#!/usr/bin/env bash
# Builds the toy and runs every test: the debug build's unit, integration and end-to-end
# tests, the page's browser tests, then the unit and integration tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the mixer's tests under ThreadSanitizer.
# Every phase runs even when an earlier one fails; a summary line per phase ends the output,
# and the exit status is non-zero when any phase failed.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test || exit 1
jobs=$(nproc)

# A build preset and its tests.
build_and_test() {
  local preset=$1
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs" || return 1
  echo "== $preset tests"
  if [[ $preset == tsan ]]; then
    # ThreadSanitizer cannot map its shadow memory under full address randomisation.
    setarch "$(uname -m)" -R ctest --preset "$preset" -j "$jobs" --output-on-failure
  else
    ctest --preset "$preset" -j "$jobs" --output-on-failure
  fi
}

# The page, built on the default build's sound pack, and its browser tests: in Chromium, then
# the core of them in Firefox ESR and WebKitGTK (tests/web/engines.test.mjs), each with a sound
# server of its own.
page() {
  echo "== web build"
  scripts/web.sh --build || return 1
  echo "== web tests"
  (cd tests/web && { [[ node_modules/.package-lock.json -nt package-lock.json ]] || npm ci --no-audit --no-fund; } && npm test)
}

summary=()
failed=0
run_phase() {
  local name=$1 start=$SECONDS code=0
  shift
  "$@" || code=$?
  local took=$((SECONDS - start))
  if [[ $code -eq 0 ]]; then
    summary+=("passed  $name (${took} s)")
  else
    summary+=("FAILED  $name (${took} s, exit $code)")
    failed=1
  fi
}

run_phase default build_and_test default
run_phase page page
run_phase sanitize build_and_test sanitize
run_phase tsan build_and_test tsan

echo "== summary"
printf '%s\n' "${summary[@]}"
if [[ $failed -ne 0 ]]; then
  echo "Some tests failed."
  exit 1
fi
echo "All tests passed."
