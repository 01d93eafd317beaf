# Sourced by the end-to-end checks that need what a desktop session gives a screen reader: a
# session bus and the accessibility bus on it, in the X server named by DISPLAY. Home, XDG
# folders and sockets are the check's own, in $work, so that nothing of the user's (settings,
# buses, a running screen reader) is touched and two checks may run at once.
# start_desktop_session needs prepare_work_folder (program.sh) first; end_desktop_session ends
# what it started and belongs in the check's exit trap.

# Debian's own interpreter: the bindings are its package, not any other Python's on PATH.
desktop_python=/usr/bin/python3
desktop_reader="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/screen_reader.py"

start_desktop_session() {
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
  export XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  eval "$(dbus-launch --sh-syntax)"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
  bus_launcher=$!
  # Qt offers its widgets to the accessibility bus even where no desktop asked for it.
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
  wait_until "$desktop_python" "$desktop_reader" ready 2>/dev/null
}

end_desktop_session() {
  if [ -n "${bus_launcher:-}" ]; then kill "$bus_launcher" 2>/dev/null || true; fi
  if [ -n "${DBUS_SESSION_BUS_PID:-}" ]; then kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true; fi
}
