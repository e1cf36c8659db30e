#!/usr/bin/env bash
# Runs a command as a client of a Wayland compositor of its own and ends the
# compositor after it: weston's headless back end, drawing with pixman so
# that its screenshots hold what clients show, with its debugging protocols
# on so that weston-screenshooter may take them. The command finds it
# through WAYLAND_DISPLAY and XDG_RUNTIME_DIR; Qt programs use the wayland
# platform. Its exit status is the script's.
#   wayland_session.sh COMMAND [ARGS...]
# Exits with 77 (a skipped test for CTest) when weston or Qt's Wayland
# platform is not installed; scripts/install-deps installs them.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
command -v weston >/dev/null || { echo "wayland_session: weston is not installed" >&2; exit 77; }
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || true)
if [ -z "$plugins" ] || [ ! -e "$plugins/platforms/libqwayland-generic.so" ]; then
  echo "wayland_session: Qt's Wayland platform (qt6-wayland) is not installed" >&2
  exit 77
fi

work=$(mktemp -d)
chmod 700 "$work"
weston_pid=
cleanup() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work"
XDG_RUNTIME_DIR="$work" weston --backend=headless-backend.so --use-pixman --width=1280 \
  --height=1024 --socket=wayland-fernwick --idle-time=0 --debug >"$work/weston.log" 2>&1 &
weston_pid=$!
# The socket is there once weston listens.
for _ in $(seq 200); do
  [ -S "$work/wayland-fernwick" ] && break
  kill -0 "$weston_pid" 2>/dev/null || { cat "$work/weston.log" >&2; exit 1; }
  sleep 0.05
done
[ -S "$work/wayland-fernwick" ] || { cat "$work/weston.log" >&2; exit 1; }

export WAYLAND_DISPLAY=wayland-fernwick QT_QPA_PLATFORM=wayland
unset DISPLAY
status=0
"$@" || status=$?
exit $status
