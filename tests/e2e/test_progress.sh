#!/usr/bin/env bash
# The Progress window as a screen reader finds it: a card drilled, Ctrl+G opens the window,
# and through AT-SPI its counts and the names of its charts and tables read as they should.
# Skipped (77) only when no accessibility bus can be started.
set -euo pipefail
source "$(dirname "$0")/program.sh"
source "$(dirname "$0")/desktop_session.sh"
prepare_work_folder "$1"
need_accessibility_bus
trap end_desktop_check EXIT
start_desktop_session || skip "the accessibility bus did not start"

printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n' >Settings.ini
write_deck Drill.txt Drill One=Uno Two=Dos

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
expect_name "Learning (memory strength under 21 days): 1"
expect_name "Due today: 0"
expect_name "Due forecast chart"
expect_name "Reviews table"
press_to_close "$progress" Escape
exit_program
[ -s Progress.db ] || fail "no record beside the program"
