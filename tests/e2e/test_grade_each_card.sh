#!/usr/bin/env bash
# Grading each card as a learner on the keyboard does it. First run: a grade key before the
# answer does nothing; keys 1 to 4 after it give Again, Hard, Good and Easy; Space held for two
# seconds acts once, in the message area and on a focused button; Go Back takes a grade back;
# Retry stays Again; the record holds exactly the grades given. Second run, the same day, with
# a screen reader listening: no new card beyond the day's limit, the offer of the next ones,
# taken, and each grade said once on the status line. The second run is skipped (77) only when
# the accessibility packages are not installed.
set -euo pipefail
source "$(dirname "$0")/program.sh"
source "$(dirname "$0")/desktop_session.sh"
prepare_work_folder "$1"

trap end_desktop_check EXIT

printf '[FileHandler.ExamRules]\r\nShuffle=0\r\nRetryInterval=1\r\n\r\n[FileHandler.Progress]\r\nDueOnly=1\r\nNewCards=3\r\n' >Settings.ini
write_deck Grades.txt Grades Q1=A1 Q2=A2 Q3=A3 Q4=A4 Q5=A5

grades() { sqlite3 Progress.db "SELECT grade FROM review ORDER BY id" 2>/dev/null | tr '\n' ' '; }
holds_grades() { [ "$(grades)" = "$1" ]; }
expect_grades() { wait_until holds_grades "$1" || fail "the record holds '$(grades)', not '$1'"; }
messages() {
  press "$window" ctrl+c
  clipboard
}
shows() { [[ "$(messages)" == *"$1"* ]]; }
expect_shown() { wait_until shows "$1" || fail "the messages are '$(messages)', not '$1'"; }
# A key held down for two seconds, as a learner leaning on it would.
hold() {
  xdotool windowfocus --sync "$window"
  xdotool keydown "$1"
  sleep 2
  xdotool keyup "$1"
  sleep 0.5
}

unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY
start_program "$work/Grades.txt"
wait_until is_titled "$window" '^Orvanta - Grades\.txt$' || fail "the deck did not open"
press "$window" F2
expect_shown "Q. Q1"

# Before the answer a grade key does nothing.
press "$window" 4
[[ "$(messages)" != *"A. A1"* ]] || fail "a grade key showed the answer"
[ -z "$(grades)" ] || fail "a grade key before the answer was recorded: $(grades)"

# Held Space in the message area: the answer, not the next card too.
hold space
expect_shown "A. A1"
press "$window" 4
expect_shown "Q. Q2"
expect_grades "4 "

# Good, taken back by Go Back, then Hard.
press "$window" space 3
expect_grades "4 3 "
press "$window" alt+Left
expect_shown "Q. Q2"
expect_grades "4 "
press "$window" space 2
expect_grades "4 2 "

# Again by key and by Retry: the card comes back in this exam each time.
press "$window" space 1
expect_shown "Q. Q3"
expect_grades "4 2 1 "
press "$window" space alt+r
expect_grades "4 2 1 1 "

# Held Space on the focused Easy button, the last of the column before the message area: one
# Easy.
press "$window" space shift+Tab
hold space
expect_grades "4 2 1 1 4 "
expect_shown "No more cards."
press "$window" space
expect_shown "New cards today: 0 of 3 left."
# Q3 was first graded Again: it counts as Again, as in the Progress window.
expect_shown "3 cards answered: 1 Again, 1 Hard, 0 Good, 1 Easy."
exit_program

need_accessibility_bus
start_desktop_session || fail "the accessibility bus did not start"
start_listening
announced() { grep -qs "^insert	Status	.*$1" spoken.txt; }
expect_announced() { wait_until announced "$1" || fail "the status did not announce '$1': $(cat spoken.txt)"; }

# The same day again: no new card, and the offer of the next two, taken.
start_program "$work/Grades.txt"
wait_until is_titled "$window" '^Orvanta - Grades\.txt$' || fail "the deck did not open"
shown="$(program_windows)"
press "$window" F2
wait_until menu_is_open || fail "no offer of more new cards"
box="$(find_window '^Orvanta$' "$window")" || fail "the offer has no window of its own"
press_to_close "$box" Return
expect_read Status "Card 1 of 2"
expect_read Messages "Q. Q4"
press_until space reads Messages "A. A4"
press_until 3 reads Messages "Q. Q5"
expect_announced "Good, next in [0-9]* days\?. Card 2 of 2"
press_until space reads Messages "A. A5"
press_until 1 reads Status "Again, again in this exam"
expect_announced "Again, again in this exam. Card 2 of 2"
[ "$(grep -c "^insert	Status	.*Good, next in" spoken.txt)" -eq 1 ] || fail "the grade was said more than once: $(cat spoken.txt)"
expect_grades "4 2 1 1 4 3 1 "
press_until Escape reads Messages "Stopped."
exit_program_listened
echo "grade each card: ok"
