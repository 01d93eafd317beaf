# Sourced by the end-to-end checks that read the program as a screen reader does: a private
# session bus and the accessibility bus on it, in the X server named by DISPLAY, and the
# program's widgets on it. Home, XDG folders and sockets are the check's own, in $work, so that
# nothing of the user's (settings, buses, a running screen reader) is touched and two checks
# may run at once. Needs program.sh first; start_desktop_session needs prepare_work_folder.

reader="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/screen_reader.py"
# Debian's own interpreter: the bindings are its package, not any other Python's on PATH.
python=/usr/bin/python3

skip() {
  echo "SKIP: $*" >&2
  exit 77
}

# Skips the check when the accessibility packages are not installed.
need_accessibility_bus() {
  command -v dbus-launch >/dev/null || skip "no dbus-launch"
  [ -x /usr/libexec/at-spi-bus-launcher ] || skip "no at-spi-bus-launcher"
  "$python" -c 'import pyatspi' 2>/dev/null || skip "no python3-pyatspi"
}

# False when the accessibility bus does not answer in time; the check says whether that fails
# or skips it. end_desktop_session ends what it started and belongs in the check's exit trap.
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
  wait_until "$python" "$reader" ready 2>/dev/null
}

end_desktop_session() {
  if [ -n "${bus_launcher:-}" ]; then kill "$bus_launcher" 2>/dev/null || true; fi
  if [ -n "${DBUS_SESSION_BUS_PID:-}" ]; then kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true; fi
}

# The exit trap of a check that starts nothing more than the program, the session and a
# listener.
end_desktop_check() {
  if [ -n "$listener" ]; then kill "$listener" 2>/dev/null || true; fi
  end_program
  end_desktop_session
  rm -rf "$work"
}

# Listens on the session's accessibility bus to what the program tells a screen reader, into
# spoken.txt; skipped (77) when nothing can listen there.
listener=""
start_listening() {
  "$python" "$reader" listen "$work/spoken.txt" 2>/dev/null &
  listener=$!
  wait_until grep -qs '^listening$' spoken.txt || skip "no listener on the accessibility bus"
}

read_text() { "$python" "$reader" text "$1" 2>/dev/null; }
reads() { [[ "$(read_text "$1")" == *"$2"* ]]; }
expect_read() {
  wait_until reads "$1" "$2" || fail "$1 reads '$(read_text "$1")', not '$2'"
}

# Sends a key or a chord to the focused program window. Qt hands each key to the screen reader
# and waits a tenth of a second for its answer before it sends the key on unanswered, so keys
# closer together may reach the window out of order, and an Alt that arrives last opens the menu
# bar instead of the menu: a chord is pressed a key at a time.
press_listened() {
  xdotool windowfocus --sync "$window"
  case "$1" in
    *+*)
      xdotool keydown "${1%%+*}"
      sleep 0.2
      xdotool key "${1#*+}"
      sleep 0.2
      xdotool keyup "${1%%+*}"
      ;;
    *) xdotool key "$1" ;;
  esac
}

# With the accessibility bridge on, a key is now and then lost on a busy machine (cause unknown):
# a key whose effect has not shown within five seconds is sent again, three times at most.
press_until() {
  local key="$1" try deadline
  shift
  for try in 1 2 3; do
    press_listened "$key"
    deadline=$(($(uptime_seconds) + 5))
    until "$@"; do
      [ "$(uptime_seconds)" -lt "$deadline" ] || continue 2
      sleep 0.1
    done
    return 0
  done
  fail "'$key' did not lead to: $*"
}

program_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
menu_is_open() { [ "$(program_windows)" -gt "$shown" ]; }

# File > Exit, waiting for the menu: with a screen reader listening the menu takes its time to
# open, and a key sent before it is up goes to the window instead. The program must end well.
exit_program_listened() {
  shown="$(program_windows)"
  press_until alt+f menu_is_open
  press_until x has_ended
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# Starts Debian's screen reader, Orca, on the session, its debug log in the given file, and
# keeps its pid in $orca. The machine may have no sound device: the speech server plays into
# nothing. end_orca ends Orca and the speech server it started.
start_orca() {
  printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
  mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
  {
    cat /etc/speech-dispatcher/speechd.conf
    printf 'AudioOutputMethod "alsa"\nAudioALSADevice "default"\n'
  } >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
  "$python" "$(dirname "$reader")/orca_speech.py" run "$1" >"$1.out" 2>&1 &
  orca=$!
}

end_orca() {
  local server
  # Orca does not end on SIGTERM.
  if [ -n "${orca:-}" ]; then { kill -KILL "$orca" && wait "$orca"; } 2>/dev/null || true; fi
  orca=""
  # Orca starts its speech server itself; it is found by the socket in the check's own folder.
  [ -n "${XDG_RUNTIME_DIR:-}" ] || return 0
  for server in $(pgrep -f -- "--socket-path $XDG_RUNTIME_DIR/" || true); do
    kill "$server" 2>/dev/null || true
  done
  # A key Orca was passing on when it was killed stays down.
  release_keys
}
