# Sourced by the end-to-end checks: a copy of the program in a work folder of its own, started,
# driven with the keyboard in the X server named by DISPLAY, and left by File > Exit.
# While it runs its pid is in $pid and its main window in $window.

# A sanitizer build reports what the system libraries keep; those reports are not ours.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Ends the program if it still runs, and waits at most five seconds for it: on SIGTERM it writes
# its settings into the work folder, which must not go before that.
end_program() {
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# Copies the program, and the folders named after it that lie beside it (Help, Templates),
# into a temporary folder of its own, so that what it writes beside itself lands there, and
# makes that folder current; the folder goes, and the program ends, on exit.
prepare_work_folder() {
  local binary="$1" folder
  shift
  origin="$(cd "$(dirname "$binary")" && pwd)"
  work="$(mktemp -d)"
  pid=""
  trap 'end_program; rm -rf "$work"' EXIT
  cp "$binary" "$work/orvanta"
  for folder in "$@"; do cp -r "$origin/$folder" "$work/"; done
  cd "$work" || exit 1
  release_keys
}

# The X server outlives each check, and so does a key left down in it: by a screen reader killed
# while it passed a key on, or by a check that ended within a chord or a held key. Such a key
# changes or swallows every key after it, so each check starts with these keys up.
release_keys() {
  [ -n "${DISPLAY:-}" ] || return 0
  xdotool keyup --delay 0 Shift_L Shift_R Control_L Control_R Alt_L Alt_R Super_L Super_R \
    ISO_Level3_Shift Caps_Lock Insert KP_Insert KP_Enter Return Escape space 2>/dev/null || true
}

# Writes a deck of the title to the file, one card for each "question=answer" given; what
# follows the answer on lines of its own (a hint, a note) goes into the card as it stands.
write_deck() {
  local file="$1" title="$2" card
  shift 2
  {
    printf '[About]\nTitle=%s\n' "$title"
    for card in "$@"; do printf '[Card]\nQuestion.Text=%s\nAnswer.Text=%s\n' "${card%%=*}" "${card#*=}"; done
  } >"$file"
}

# What the program copied to the clipboard, with its line breaks as LF.
clipboard() { xclip -o -selection clipboard 2>/dev/null | tr -d '\r'; }
clipboard_holds() { [ "$(clipboard)" = "$1" ]; }

# Puts first on PATH a desktop opener that only records what it is asked to open, one a line,
# in $work/opened.txt.
fake_desktop_opener() {
  mkdir -p "$work/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
  chmod +x "$work/bin/xdg-open"
  export PATH="$work/bin:$PATH"
  # With no desktop session named, no desktop's own opener stands in for it.
  export XDG_CURRENT_DESKTOP=
}

# Prints the failure and where a picture of the screen at that moment is kept, and ends the
# check. The picture goes into the Testing folder of the build that made the program.
fail() {
  echo "FAIL: $*" >&2
  local folder="$origin"
  while [ "$folder" != / ] && [ ! -f "$folder/CMakeCache.txt" ]; do folder="$(dirname "$folder")"; done
  if [ "$folder" = / ]; then folder="${TMPDIR:-/tmp}"; else folder="$folder/Testing"; fi
  local picture
  picture="$folder/$(basename "$0" .sh)-failure.png"
  mkdir -p "$folder" && import -window root "$picture" 2>/dev/null && echo "screen: $picture" >&2
  exit 1
}

# Whole seconds since the machine started, for deadlines: bash's SECONDS follows the wall clock,
# which may be set forward while a check runs and so end a wait before it began.
uptime_seconds() {
  local up _
  read -r up _ </proc/uptime
  echo "${up%.*}"
}

# Runs the command every tenth of a second until it succeeds; false when it has not within
# half a minute (a sanitizer build on a busy machine is slow), or wait_seconds when set.
wait_until() {
  local deadline=$(($(uptime_seconds) + ${wait_seconds:-30}))
  until "$@"; do
    [ "$(uptime_seconds)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Prints the newest visible window whose title matches the pattern, leaving out the windows
# given after it (a message box may carry the main window's title).
find_window() {
  local pattern="$1" id
  shift
  for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tac); do
    [[ " $* " == *" $id "* ]] || { echo "$id"; return 0; }
  done
  return 1
}

wait_for_window() {
  wait_until find_window "$@" || fail "no window titled $1"
}

# Whether the window's title matches the pattern (the title the program set, not the one the
# toolkit shows with the program's name added).
is_titled() { xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -qx "$1"; }

is_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# Looks at the program's main thread, without starting a process, into $sleeps (how often it
# has gone to sleep; empty once the program has ended) and $waiting (1 when it now waits for
# events, in poll or ppoll, x86-64's calls 7 and 271, rather than working or waiting for a lock).
look_at_main_thread() {
  local line call=""
  sleeps=""
  waiting=0
  {
    while IFS= read -r line; do
      [[ "$line" == voluntary_ctxt_switches:* ]] && sleeps="${line//[!0-9]/}"
    done <"/proc/$pid/task/$pid/status"
    read -r call _ <"/proc/$pid/task/$pid/syscall"
  } 2>/dev/null || true
  if [ "$call" = 7 ] || [ "$call" = 271 ]; then waiting=1; fi
}

# Waits until the program has handled what it was sent after it had gone to sleep the given
# number of times: it woke (or two seconds passed), and then it slept through five looks 25 ms
# apart without waking, so that what the keys posted (the actions' updates, a window shown and
# painted) is done too. Where the thread cannot be seen, half a second stands in.
wait_until_handled() {
  local before="$1" quiet=0 deadline=$(($(uptime_seconds) + 2))
  if [ -z "$before" ] || [ ! -r "/proc/$pid/task/$pid/syscall" ]; then
    sleep 0.5
    return 0
  fi
  look_at_main_thread
  while [ "$sleeps" = "$before" ] && [ "$(uptime_seconds)" -lt "$deadline" ]; do
    sleep 0.01
    look_at_main_thread
  done
  deadline=$(($(uptime_seconds) + 30))
  while [ "$quiet" -lt 5 ]; do
    [ -n "$sleeps" ] || return 0
    [ "$(uptime_seconds)" -lt "$deadline" ] || fail "the program did not settle after the keys"
    if [ "$sleeps" = "$before" ] && [ "$waiting" = 1 ]; then
      quiet=$((quiet + 1))
    else
      quiet=0
    fi
    before="$sleeps"
    sleep 0.025
    look_at_main_thread
  done
}

# Focuses the window, as keys reach only the focused window without a window manager, sends
# the keys and waits until the program has handled them and the updates they posted, before
# whatever comes next.
press() {
  local target="$1"
  shift
  xdotool windowfocus --sync "$target"
  look_at_main_thread
  xdotool key --clearmodifiers "$@"
  wait_until_handled "$sleeps"
}

# Presses the keys in a dialog and waits until it has gone.
press_to_close() {
  press "$@"
  wait_until is_gone "$1" || fail "the window $1 did not close"
}

# Starts ./orvanta in the current folder with the arguments and waits for its main window.
start_program() {
  ./orvanta "$@" &
  pid=$!
  window="$(wait_for_window '^Orvanta( - .+)?$')"
}

has_ended() { ! kill -0 "$pid" 2>/dev/null; }

# File > Exit through the keyboard, then waits for the program to end; it must end well.
exit_program() {
  press "$window" alt+f x
  wait_until has_ended || fail "the program did not close"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
