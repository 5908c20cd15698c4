#!/usr/bin/env bash
# Runs a command (a test program) with Qt's accessibility active, as it is
# while a screen reader runs: Qt 6.4 switches its accessibility on only
# through its AT-SPI bridge, which its xcb platform has and its offscreen
# platform has not.  So: a virtual X server (Xvfb) of its own, a D-Bus
# session of its own with the AT-SPI accessibility bus started on it, and
# Qt on xcb, asked to keep accessibility on without a screen reader.
#
#   with_accessibility_bus.sh PROGRAM [ARGUMENTS...]
#
# Exits with the command's status; the X server and the session end with it.
set -euo pipefail
for tool in Xvfb dbus-run-session dbus-send; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: scripts/install-deps.sh --tests installs it" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb=
finish() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

# Xvfb picks a free display and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
  grep -q '[0-9]' "$work/display" 2>/dev/null && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
display=$(tr -dc '0-9' <"$work/display")
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
# Asking the session bus for the accessibility bus starts it, so that Qt
# finds it there.
status=0
dbus-run-session -- bash -c '
  if ! dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null; then
    echo "the AT-SPI bus did not start: scripts/install-deps.sh --tests installs at-spi2-core" >&2
    exit 1
  fi
  "$@"' with_accessibility_bus "$@" || status=$?
exit "$status"
