# Sourced by the end-to-end checks that read the program as a screen reader does: a private
# session bus and accessibility bus, ended with the check, and the program's widgets on it.
# Skips the check (77) when no accessibility bus can be started. Needs program.sh first.
reader="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/screen_reader.py"
# Debian's own interpreter: the bindings are its package, not any other Python's on PATH.
python=/usr/bin/python3

skip() {
  echo "SKIP: $*" >&2
  exit 77
}

start_accessibility_bus() {
  command -v dbus-launch >/dev/null || skip "no dbus-launch"
  [ -x /usr/libexec/at-spi-bus-launcher ] || skip "no at-spi-bus-launcher"
  "$python" -c 'import pyatspi' 2>/dev/null || skip "no python3-pyatspi"
  eval "$(dbus-launch --sh-syntax)"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  launcher=$!
  trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; kill "$launcher" "$DBUS_SESSION_BUS_PID" 2>/dev/null || true; rm -rf "$work"' EXIT
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
  wait_until "$python" "$reader" ready 2>/dev/null || skip "the accessibility bus did not start"
}
