#!/usr/bin/env bash
# One key drills a deck: F2, then Space and Enter alone go through every card and end the
# exam; Ctrl+C then copies "Done." and the exam's result.
set -euo pipefail
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n' >Settings.ini
{
  printf '[About]\r\nTitle=Keys\r\n'
  for card in 1 2 3; do printf '[Card]\r\nQuestion.Text=Q%s\r\nAnswer.Text=A%s\r\n' "$card" "$card"; done
} >Keys.txt

clipboard_starts() { [ "$(clipboard | head -n 1)" = "$1" ]; }

start_program Keys.txt
wait_until is_titled "$window" '^Orvanta - Keys\.txt$' || fail "the deck did not open"
press "$window" F2 space
press "$window" ctrl+c
wait_until clipboard_holds $'Q. Q1\n\nA. A1' || fail "Space did not show the answer: '$(clipboard)'"
# Three cards: answer and next card each, then "No more cards." and the end.
for key in Return space Return space Return space; do press "$window" "$key"; done
press "$window" ctrl+c
wait_until clipboard_starts "Done." || fail "the keys did not end the exam: '$(clipboard)'"
exit_program
echo "one key drill: ok"
