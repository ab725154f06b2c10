# A full disk under the user's cache folder does not stop the start: the window opens, the toy
# draws and ends cleanly. The cache folder is a full 64 KiB tmpfs, mounted in a user namespace
# of the program's own, so that no privilege is needed.
source "$(dirname "$0")/lib.sh"
unshare -rm true 2>/dev/null || exit 77
real_program=$program
cache=$work/cache
mkdir -p "$cache"
cat >"$work/in-full-cache" <<EOF
#!/bin/sh
exec unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs "$cache" &&
  { dd if=/dev/zero of="$cache/filler" bs=4k 2>/dev/null; true; } &&
  XDG_CACHE_HOME="$cache" exec "$real_program"'
EOF
chmod +x "$work/in-full-cache"
program=$work/in-full-cache
start_app at-start
await_rgb "the intro shows" full_cache "$intro_x" "$intro_y" "$intro_shown"
stop_app
grep -q "^video: " "$work/app.err" || fail "the program drew nowhere"
echo "PASS"
