#!/usr/bin/env bash
# A drill as a screen reader follows it: through AT-SPI the message area holds the question,
# then the answer, and the status line its text, and each new text is announced; Alt+R during
# the exam retries the card, which comes back after the next one. Skipped (77) only when the
# accessibility packages are not installed.
set -euo pipefail
source "$(dirname "$0")/program.sh"
source "$(dirname "$0")/desktop_session.sh"
reader="$desktop_reader"
python="$desktop_python"
prepare_work_folder "$1"

skip() {
  echo "SKIP: $*" >&2
  exit 77
}
command -v dbus-launch >/dev/null || skip "no dbus-launch"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no at-spi-bus-launcher"
"$python" -c 'import pyatspi' 2>/dev/null || skip "no python3-pyatspi"

listener=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; if [ -n "$listener" ]; then kill "$listener" 2>/dev/null || true; fi; end_desktop_session; rm -rf "$work"' EXIT
start_desktop_session || fail "the accessibility bus did not start"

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

# Listening before the program starts, so that it knows from the start that someone listens.
"$python" "$reader" listen "$work/spoken.txt" 2>/dev/null &
listener=$!
wait_until grep -qs '^listening$' spoken.txt || skip "no listener on the accessibility bus"
announced() { grep -qs "^insert	$1	.*$2" spoken.txt; }
expect_announced() {
  wait_until announced "$1" "$2" || fail "$1 did not announce '$2': $(cat spoken.txt)"
}

# With the accessibility bridge on, a key is now and then lost on a busy machine (cause unknown):
# a key whose effect has not shown within five seconds is sent again, three times at most.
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
expect_read Messages "Drill"
press_until F2 reads Messages "Q. One"
expect_read Status "Card 1 of 2"
expect_announced Messages "Q. One"
expect_announced Status "Card 1 of 2"
press_until alt+p reads Messages "A. Uno"
expect_announced Messages "A. Uno"
press_until alt+r reads Messages "Q. Two"
press_until alt+p reads Messages "A. Dos"
press_until alt+p reads Messages "Q. One"
expect_read Status "Card 2 of 2"
press_until Escape reads Messages "Stopped."
# File > Exit, waiting for the menu: with a screen reader listening the menu takes its time to
# open, and a key sent before it is up goes to the window instead.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
shown="$(windows)"
menu_is_open() { [ "$(windows)" -gt "$shown" ]; }
press_until alt+f menu_is_open
press_until x has_ended
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
