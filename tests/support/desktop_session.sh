#!/usr/bin/env bash
# Runs a command on a desktop of its own and ends the desktop after it: an
# X server (Xvfb) on a free display, the openbox window manager and, with
# --compositor, the xcompmgr compositing manager. The command finds the
# display in DISPLAY; its exit status is the script's. The screen is
# 1280x1024 unless DESKTOP_SCREEN says otherwise (WIDTHxHEIGHT).
#   desktop_session.sh [--compositor] COMMAND [ARGS...]
# Exits with 77 (a skipped test for CTest) when the desktop's programs are
# not installed; scripts/install-deps installs them.
set -euo pipefail

compositor=0
if [ "${1:-}" = "--compositor" ]; then
  compositor=1
  shift
fi
[ $# -ge 1 ] || { echo "usage: $0 [--compositor] COMMAND [ARGS...]" >&2; exit 2; }

for program in Xvfb openbox xprop; do
  command -v "$program" >/dev/null || { echo "desktop_session: $program is not installed" >&2; exit 77; }
done
if [ $compositor -eq 1 ] && ! command -v xcompmgr >/dev/null; then
  echo "desktop_session: xcompmgr is not installed" >&2
  exit 77
fi

work=$(mktemp -d)
pids=()
cleanup() {
  # Only what this script started, newest first.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display itself and writes its number when ready.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${DESKTOP_SCREEN:-1280x1024}x24" -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 number <"$work/display" || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"

# Wait until a program is there: `until_ready SECONDS TEST...`.
until_ready() {
  local tries=$(($1 * 20))
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || return 1
    sleep 0.05
  done
}

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
# A window manager that runs announces itself on the root window.
until_ready 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
  { cat "$work/openbox.log" >&2; exit 1; }

if [ $compositor -eq 1 ]; then
  xcompmgr >"$work/xcompmgr.log" 2>&1 &
  pids+=($!)
  # It owns the compositing selection once it runs; the tests wait for that
  # themselves, this only gives it a moment to start.
  sleep 0.3
  kill -0 "${pids[-1]}" || { cat "$work/xcompmgr.log" >&2; exit 1; }
fi

status=0
"$@" || status=$?
exit $status
