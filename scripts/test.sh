#!/usr/bin/env bash
# Builds the toy and runs every test: the debug build's unit, integration and end-to-end
# tests, the page's browser tests, then the unit and integration tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

for preset in default sanitize tsan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  if [[ $preset == tsan ]]; then
    # ThreadSanitizer cannot map its shadow memory under full address randomisation.
    setarch "$(uname -m)" -R ctest --preset "$preset" -j "$jobs"
  else
    ctest --preset "$preset" -j "$jobs"
  fi
  if [[ $preset == default ]]; then
    # The page uses the default build's sound pack.
    echo "== web build"
    scripts/web.sh --build
    echo "== web tests"
    (cd tests/web && { [[ node_modules/.package-lock.json -nt package-lock.json ]] || npm ci --no-audit --no-fund; } && npm test)
  fi
done
echo "All tests passed."
