#!/usr/bin/env bash
# Installs the Debian packages the toy needs that are missing: "build" for building and
# running the program, "web" for that plus building and serving the page, "test" for all of
# that plus the test and benchmark tools, "fuzz" for the fuzz targets (clang with libFuzzer).
set -euo pipefail

build=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
       libsndfile1-dev libsamplerate0-dev nlohmann-json3-dev librtmidi-dev)
# xfonts-base: SDL's X11 message box needs the core X fonts, which Xvfb lacks without it.
# pulseaudio, pulseaudio-utils: a private sound server for the test of a server that starts
# after the program, and for the sound of the page in Firefox and WebKit.
# jackd2: a JACK server (its dummy driver) for the test of pad controllers.
# firefox-esr, webkit2gtk-driver (WebKitWebDriver, with WebKitGTK's MiniBrowser): the page's
# browser tests in the two engines besides Chromium that phones run.
test=("${build[@]}" libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xfonts-base xdotool
      sox imagemagick python3 x11-utils xclip pulseaudio pulseaudio-utils firefox-esr
      webkit2gtk-driver jackd2)
# The page: the compiler, and the browser its tests drive. Node.js is taken from Debian only
# where no node is on the PATH (one installed otherwise serves as well). opus-tools and sox
# encode the page's sounds; fonttools with brotli cuts its fonts to WOFF2; terser minifies its
# scripts.
web=(emscripten node-acorn chromium openssl opus-tools sox python3-fonttools python3-brotli node-terser)
fuzz=("${build[@]}" clang libclang-rt-14-dev)

case "${1:-build}" in
  build) wanted=("${build[@]}") ;;
  test) wanted=("${test[@]}" "${web[@]}") ;;
  web) wanted=("${build[@]}" "${web[@]}") ;;
  fuzz) wanted=("${fuzz[@]}") ;;
  *) echo "usage: $0 [build|test|web|fuzz]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
case "${1:-build}" in test | web) command -v node >/dev/null || missing+=(nodejs) ;; esac
# The browser tests install their npm packages with npm, which Debian ships apart from nodejs.
[[ "${1:-build}" == test ]] && ! command -v npm >/dev/null && missing+=(npm)
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
