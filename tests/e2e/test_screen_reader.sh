#!/usr/bin/env bash
# A drill as a screen reader follows it: through AT-SPI the message area holds the question,
# then the answer, and the status line its text, and each new text is announced; Alt+R during
# the exam retries the card, which comes back after the next one. Skipped (77) only when the
# accessibility packages are not installed.
set -euo pipefail
source "$(dirname "$0")/program.sh"
source "$(dirname "$0")/desktop_session.sh"
prepare_work_folder "$1"
need_accessibility_bus

trap end_desktop_check EXIT
start_desktop_session || fail "the accessibility bus did not start"

printf '[FileHandler.ExamRules]\r\nShuffle=0\r\nRetryInterval=5\r\n\r\n' >Settings.ini
write_deck Drill.txt Drill One=Uno Two=Dos

# Listening before the program starts, so that it knows from the start that someone listens.
start_listening
announced() { grep -qs "^insert	$1	.*$2" spoken.txt; }
expect_announced() {
  wait_until announced "$1" "$2" || fail "$1 did not announce '$2': $(cat spoken.txt)"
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
exit_program_listened
