#!/usr/bin/env bash
# After an exam the result follows "Done.", read here as a screen reader reads it, through
# AT-SPI; the deck's information counts the cards due and new; Progress.db holds the rows.
# Skipped (77) when no accessibility bus can be started.
set -euo pipefail
source "$(dirname "$0")/program.sh"
source "$(dirname "$0")/desktop_session.sh"
prepare_work_folder "$1"
command -v sqlite3 >/dev/null || skip "no sqlite3"
need_accessibility_bus
trap end_desktop_check EXIT
start_desktop_session || skip "the accessibility bus did not start"

printf '[FileHandler.ExamRules]\r\nShuffle=0\r\nRetryInterval=5\r\n\r\n' >Settings.ini
write_deck Drill.txt Drill One=Uno Two=Dos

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
[ "$(lines 3p)" = "2 cards answered: 1 Again, 0 Hard, 1 Good, 0 Easy." ] ||
  fail "the result reads '$messages'"
[[ "$(lines 4p)" == "Time taken: "*"." ]] || fail "no time taken: '$messages'"
[[ "$(lines 5p)" == "Next: "*"tomorrow"* ]] || fail "no next reviews: '$messages'"
[ "$(sqlite3 -readonly Progress.db 'SELECT count(*) FROM review')" = 3 ] ||
  fail "Progress.db holds $(sqlite3 -readonly Progress.db 'SELECT count(*) FROM review') reviews"
exit_program_listened
echo "progress result: ok"
