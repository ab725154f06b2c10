#!/usr/bin/env bash
# Builds the page into build/web/site and serves it.
#   scripts/web.sh            build, then serve on http://127.0.0.1:8080/
#   scripts/web.sh --lan      build, then serve over HTTPS on every interface (for a phone)
#   scripts/web.sh --port N   another port
#   scripts/web.sh --build    build only
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)

serve=(--port 8080)
build_only=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build) build_only=1 ;;
    --lan) serve+=(--lan) ;;
    --port) serve+=(--port "$2"); shift ;;
    *) echo "usage: $0 [--build] [--lan] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

# The sound pack is made by the desktop build's generator, then decoded by the browser.
cmake --preset default >/dev/null
cmake --build --preset default --target soundpack -j "$jobs"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
[[ $build_only -eq 1 ]] && exit 0
exec python3 tools/serve_page.py build/web/site "${serve[@]}"
