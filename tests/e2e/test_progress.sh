#!/usr/bin/env bash
# The Progress window as a screen reader finds it: a card drilled, Ctrl+G opens the window,
# and through AT-SPI its counts and the names of its charts and tables read as they should.
# Skipped (77) only when no accessibility bus can be started.
set -euo pipefail
source "$(dirname "$0")/program.sh"
reader="$(cd "$(dirname "$0")" && pwd)/screen_reader.py"
python=/usr/bin/python3
prepare_work_folder "$1"

skip() {
  echo "SKIP: $*" >&2
  exit 77
}
command -v dbus-launch >/dev/null || skip "no dbus-launch"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no at-spi-bus-launcher"
"$python" -c 'import pyatspi' 2>/dev/null || skip "no python3-pyatspi"

eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; kill "$launcher" "$DBUS_SESSION_BUS_PID" 2>/dev/null || true; rm -rf "$work"' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
wait_until "$python" "$reader" ready 2>/dev/null || skip "the accessibility bus did not start"

printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n' >Settings.ini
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

reads_name() { "$python" "$reader" has "$1" 2>/dev/null; }
expect_name() {
  wait_until reads_name "$1" || fail "no object reads '$1'"
}

start_program "$work/Drill.txt"
wait_until is_titled "$window" '^Orvanta - Drill\.txt$' || fail "the deck did not open"
# One card answered and proceeded: one review, Good. Then the exam stops.
press "$window" F2
press "$window" alt+p
press "$window" alt+p
press "$window" Escape
press "$window" ctrl+g
progress="$(wait_for_window '^Progress - ')"
expect_name "Cards in the deck: 2"
expect_name "New (no record): 1"
expect_name "Learning (stability under 21 days): 1"
expect_name "Due today: 0"
expect_name "Due forecast chart"
expect_name "Reviews table"
press_to_close "$progress" Escape
exit_program
[ -s Progress.db ] || fail "no record beside the program"
