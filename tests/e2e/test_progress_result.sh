#!/usr/bin/env bash
# After an exam the result follows "Done.", read here as a screen reader reads it, through
# AT-SPI; the deck's information counts the cards due and new; Progress.db holds the rows.
# Skipped (77) when no accessibility bus can be started.
set -euo pipefail
source "$(dirname "$0")/program.sh"
reader="$(cd "$(dirname "$0")" && pwd)/screen_reader.py"
python=/usr/bin/python3
prepare_work_folder "$1"

skip() {
  echo "SKIP: $*" >&2
  exit 77
}
command -v sqlite3 >/dev/null || skip "no sqlite3"
command -v dbus-launch >/dev/null || skip "no dbus-launch"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no at-spi-bus-launcher"
"$python" -c 'import pyatspi' 2>/dev/null || skip "no python3-pyatspi"

eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; kill "$launcher" "$DBUS_SESSION_BUS_PID" 2>/dev/null || true; rm -rf "$work"' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
wait_until "$python" "$reader" ready 2>/dev/null || skip "the accessibility bus did not start"

printf '[FileHandler.ExamRules]\r\nShuffle=0\r\nRetryInterval=5\r\n\r\n' >Settings.ini
cat >Drill.txt <<'DECK'
[About]
Title=Drill
[Card]
Question.Text=One
Answer.Text=Uno
[Card]
Question.Text=Two
Answer.Text=Dos
DECK

read_text() { "$python" "$reader" text "$1" 2>/dev/null; }
reads() { [[ "$(read_text "$1")" == *"$2"* ]]; }
expect_read() {
  wait_until reads "$1" "$2" || fail "$1 reads '$(read_text "$1")', not '$2'"
}
# As in the screen reader check: a key lost now and then on a busy machine is sent again.
press_until() {
  local key="$1" try deadline
  shift
  for try in 1 2 3; do
    press "$window" "$key"
    deadline=$((SECONDS + 5))
    until "$@"; do
      [ "$SECONDS" -lt "$deadline" ] || continue 2
      sleep 0.1
    done
    return 0
  done
  fail "'$key' did not lead to: $*"
}

start_program "$work/Drill.txt"
wait_until is_titled "$window" '^Orvanta - Drill\.txt$' || fail "the deck did not open"
expect_read Messages "0 cards due today, 2 new."
press_until F2 reads Messages "Q. One"
press_until alt+p reads Messages "A. Uno"
press_until alt+r reads Messages "Q. Two"
press_until alt+p reads Messages "A. Dos"
press_until alt+p reads Messages "Q. One"
press_until alt+p reads Messages "A. Uno"
press_until alt+p reads Messages "No more cards."
press_until alt+p reads Messages "Done."
messages="$(read_text Messages)"
lines() { printf '%s\n' "$messages" | tr -d '\r' | sed -n "$1"; }
[ "$(lines 1p)" = "Done." ] || fail "the first line is '$(lines 1p)'"
[ "$(lines 2p)" = "" ] || fail "no blank line after Done.: '$messages'"
[ "$(lines 3p)" = "2 cards answered: 1 known at once, 1 retried, 0 with a hint." ] ||
  fail "the result reads '$messages'"
[[ "$(lines 4p)" == "Time taken: "*"." ]] || fail "no time taken: '$messages'"
[[ "$(lines 5p)" == "Next: "*"tomorrow"* ]] || fail "no next reviews: '$messages'"
[ "$(sqlite3 -readonly Progress.db 'SELECT count(*) FROM review')" = 3 ] ||
  fail "Progress.db holds $(sqlite3 -readonly Progress.db 'SELECT count(*) FROM review') reviews"
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
shown="$(windows)"
menu_is_open() { [ "$(windows)" -gt "$shown" ]; }
press_until alt+f menu_is_open
press_until x has_ended
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "progress result: ok"
