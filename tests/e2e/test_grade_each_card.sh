#!/usr/bin/env bash
# Grading each card as a learner on the keyboard does it, with a screen reader listening: a
# grade key before the answer does nothing; keys 1 to 4 after it give Again, Hard, Good and
# Easy, each said once on the status line; Space held for two seconds acts once, in the
# message area and on a focused button; Go Back takes a grade back; Retry stays Again. A
# second exam the same day brings no new card beyond the day's limit and offers more. The
# record holds exactly the grades given. Skipped (77) only when the accessibility packages are
# not installed.
set -euo pipefail
source "$(dirname "$0")/program.sh"
source "$(dirname "$0")/desktop_session.sh"
prepare_work_folder "$1"
need_accessibility_bus

listener=""
trap 'if [ -n "$listener" ]; then kill "$listener" 2>/dev/null || true; fi; end_desktop_check' EXIT
start_desktop_session || fail "the accessibility bus did not start"

printf '[FileHandler.ExamRules]\r\nShuffle=0\r\nRetryInterval=1\r\n\r\n[FileHandler.Progress]\r\nDueOnly=1\r\nNewCards=3\r\n' >Settings.ini
write_deck Grades.txt Grades Q1=A1 Q2=A2 Q3=A3 Q4=A4

"$python" "$reader" listen "$work/spoken.txt" 2>/dev/null &
listener=$!
wait_until grep -qs '^listening$' spoken.txt || skip "no listener on the accessibility bus"
announced() { grep -qs "^insert	Status	.*$1" spoken.txt; }
expect_announced() { wait_until announced "$1" || fail "the status did not announce '$1': $(cat spoken.txt)"; }
grades() { sqlite3 Progress.db "SELECT grade FROM review ORDER BY id" 2>/dev/null | tr '\n' ' '; }
holds_grades() { [ "$(grades)" = "$1" ]; }
expect_grades() { wait_until holds_grades "$1" || fail "the record holds '$(grades)', not '$1'"; }
# A key held down for two seconds, as a learner leaning on it would.
hold() {
  xdotool windowfocus --sync "$window"
  xdotool keydown "$1"
  sleep 2
  xdotool keyup "$1"
  sleep 0.5
}

start_program "$work/Grades.txt"
wait_until is_titled "$window" '^Orvanta - Grades\.txt$' || fail "the deck did not open"
press_until F2 reads Messages "Q. Q1"
expect_read Status "Card 1 of 3"

# Before the answer a grade key does nothing.
press "$window" 4
sleep 1
reads Messages "A. A1" && fail "a grade key showed the answer"
[ -z "$(grades)" ] || fail "a grade key before the answer was recorded: $(grades)"

# Held Space in the message area: the answer, not the next card too.
hold space
expect_read Messages "A. A1"
expect_read Status "Card 1 of 3"
press_until 4 reads Status "Card 2 of 3"
expect_read Status "Easy, next in "
expect_announced "Easy, next in .*Card 2 of 3"
expect_grades "4 "

# Good, taken back by Go Back, then Hard.
press_until space reads Messages "A. A2"
press_until 3 reads Status "Good, next in "
expect_grades "4 3 "
press_until alt+Left reads Messages "Q. Q2"
expect_grades "4 "
press_until space reads Messages "A. A2"
press_until 2 reads Status "Hard, next in "
expect_grades "4 2 "

# Again by key and by Retry: the card comes back in this exam each time.
press_until space reads Messages "A. A3"
press_until 1 reads Status "Again, again in this exam. Card 4 of 4"
expect_announced "Again, again in this exam"
press_until space reads Messages "A. A3"
press_until alt+r reads Status "Card 5 of 5"
expect_grades "4 2 1 1 "

# Held Space on the focused Easy button, the last of the column before the message area: one
# Easy.
press_until space reads Messages "A. A3"
press "$window" shift+Tab
hold space
expect_grades "4 2 1 1 4 "
expect_read Messages "No more cards."
press_until Escape reads Messages "Stopped."
press "$window" ctrl+c
says_new_cards() { clipboard | grep -q "New cards today: 0 of 3 left."; }
wait_until says_new_cards || fail "the result does not say the day's new cards: '$(clipboard)'"

# The same day again: no new card, the offer of the next one, declined.
shown="$(program_windows)"
press "$window" F2
wait_until menu_is_open || fail "no offer of more new cards"
box="$(find_window '^Orvanta$' "$window")" || fail "the offer has no window of its own"
press_to_close "$box" Escape
expect_read Messages "Today's 3 new cards are used up; 1 come tomorrow."
expect_grades "4 2 1 1 4 "
exit_program_listened
echo "grade each card: ok"
