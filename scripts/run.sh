#!/usr/bin/env bash
# Builds the toy (optimised) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
# A build folder of its own: the program alone, leaving the release build's tests alone.
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)"
exec build/run/looppads
