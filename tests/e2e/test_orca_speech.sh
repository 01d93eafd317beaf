#!/usr/bin/env bash
# A drill as a blind learner hears it through Debian's screen reader, Orca: every new text of
# the window is said once, right after the key that made it and with no key of its own: the
# deck's information, each question with its card's place, the hint, the answer and the note,
# the end of the exam with any lines after it, and "Time is up!" when the time runs out (the
# deck's information and the end are matched by how they begin and end); Orca's status-bar
# command reads the whole status line. Orca runs on the check's own desktop session and what
# it says is read from its debug log; and the Cards window's table, its rows and its column
# headers. Skipped (77) only when Orca is not installed.
set -euo pipefail
e2e="$(cd "$(dirname "$0")" && pwd)"
source "$e2e/program.sh"
source "$e2e/desktop_session.sh"
[ -x /usr/bin/orca ] || { echo "SKIP: Orca is not installed" >&2; exit 77; }
speech="$e2e/orca_speech.py"
prepare_work_folder "$1"
orca=""

end_check() {
  local status=$?
  if [ "$status" -ne 0 ] && [ -f "$work/orca.log" ]; then
    cp "$work/orca.log" "${TMPDIR:-/tmp}/test_orca_speech-orca.log"
    echo "Orca's log: ${TMPDIR:-/tmp}/test_orca_speech-orca.log" >&2
  fi
  end_program
  end_orca
  end_desktop_session
  rm -rf "$work"
}
trap end_check EXIT

heard() { "$python" "$speech" heard "$work/orca.log" 2>/dev/null; }
heard_since_mark() { heard | tail -n +$((mark + 1)); }
listing() { printf '[%s] ' "$@"; }
heard_listing() {
  local lines
  mapfile -t lines < <(heard_since_mark)
  listing "${lines[@]}"
}

# Whether what was heard since the mark holds the expected utterances in order. They are
# patterns; Orca ends an utterance with a full stop of its own where it has none.
heard_expected() {
  local line index=0
  while IFS= read -r line; do
    [ "$index" -lt "${#expected[@]}" ] || break
    # shellcheck disable=SC2053 # the expected text is a pattern
    if [[ "${line%.}" == ${expected[$index]%.} ]]; then index=$((index + 1)); fi
  done < <(heard_since_mark)
  [ "$index" -eq "${#expected[@]}" ]
}

# After the previous key Orca said exactly what was expected: nothing twice, nothing else.
check_heard() {
  [ "$(heard_since_mark | wc -l)" -eq "${#expected[@]}" ] ||
    fail "after $key Orca said $(heard_listing)instead of $(listing "${expected[@]}")"
}

# Keys go to the focused window; "wait" only focuses it. Orca's status-bar command is its key
# pressed twice.
send_key() {
  case "$1" in
    wait) xdotool windowfocus --sync "$window" ;;
    status)
      xdotool windowfocus --sync "$window"
      xdotool key --delay 150 Insert+KP_Enter Insert+KP_Enter
      ;;
    *) press_listened "$1" ;;
  esac
}

# Runs the command every tenth of a second for at most the given seconds.
within() {
  local deadline=$(($(uptime_seconds) + $1))
  shift
  until "$@"; do
    [ "$(uptime_seconds)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Sends the key ("wait" sends none) and waits until Orca has said the expected utterances.
# A key that the accessibility bridge lost on a busy machine makes Orca say nothing at all;
# it is sent again.
hear() {
  [ -z "${key:-}" ] || check_heard
  key="$1"
  shift
  expected=("$@")
  mark="$(heard | wc -l)"
  local try
  for try in 1 2 3; do
    send_key "$key"
    within 10 heard_expected && return 0
    [ "$key" != wait ] && [ -z "$(heard_since_mark)" ] || break
  done
  fail "after $key Orca said $(heard_listing)instead of $(listing "${expected[@]}")"
}

# Starts the program on the deck and waits until Orca has presented its window and then the
# deck's information: what waits for the window to be active is said after the window.
open_deck() {
  key=""
  start_program "$work/Numbers.txt"
  hear wait "Orvanta - Numbers.txt frame" "Messages read only text" \
    "Numbers Say each number in Spanish.*"
}

cat >Numbers.txt <<'DECK'
[About]
Title=Numbers
Description=Say each number in Spanish.
[Card]
Question.Text=One
Answer.Text=Uno
Hint=Starts with U
Note=Like unity
[Card]
Question.Text=Two
Answer.Text=Dos
[Card]
Question.Text=Three
Answer.Text=Tres
DECK
classic='[FileHandler.Progress]\r\nGradeEachCard=0\r\n\r\n'
# The drill as it was: grading each card is heard in test_grade_each_card.sh.
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\nRetryInterval=1\r\n\r\n%b' "$classic" >Settings.ini

start_desktop_session || fail "the accessibility bus did not start"
start_orca "$work/orca.log"
mark=0 expected=("Screen reader on.")
within 30 heard_expected || fail "Orca did not start: $(tail -5 "$work/orca.log.out")"

open_deck
hear F2 "Q. One Card 1 of 3"
hear alt+n "Hint: Starts with U"
hear alt+p "A. Uno Note: Like unity"
hear alt+p "Q. Two Card 2 of 3"
hear alt+r "Q. Three Card 2 of 3"
hear alt+p "A. Tres"
hear alt+p "Q. Two Card 3 of 3"
hear alt+p "A. Dos"
hear alt+p "No more cards. Proceed to end the exam"
hear alt+p "Done.*Ready to start an exam"
check_heard

# Once more with a time limit, which runs out while the question is shown.
end_program
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\nLimitTime=1\r\nTimeLimit=1000\r\n\r\n%b' "$classic" >Settings.ini
open_deck
hear F2 "Q. One Card 1 of 3"
hear wait "Time is up!"
hear status "Orvanta - Numbers.txt" "Status bar*" "Status*" "Card 1 of 3"
hear Escape "Stopped.*Ready to start an exam"
hear status "Orvanta - Numbers.txt" "Status bar*" "Status*" "Ready to start an exam"
check_heard

# Once more asked by typing: the answer line takes the focus with the question, and the result
# of Enter is said once, with the answer.
end_program
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n[FileHandler.AskOptions]\r\nAsk=Type\r\n\r\n%b' "$classic" >Settings.ini
# A third window of the session is not always presented again; the deck's information is.
key=""
start_program "$work/Numbers.txt"
hear wait "Numbers Say each number in Spanish.*"
key=""
hear F2 "Your answer*" "Q. One Card 1 of 3"
# Orca echoes the typed keys; what counts is what follows Enter.
xdotool windowfocus --sync "$window"
xdotool type --delay 150 "Uno"
sleep 1
key=""
hear Return "A. Uno Note: Like unity Right."
hear Return "Q. Two Card 2 of 3"
xdotool type --delay 150 "tres"
sleep 1
key=""
hear Return "A. Dos Your answer, marked: *Wrong: the answer is 'Dos'."

# The Cards window: Orca names the window and the table, reads a row's cells, and names each
# column's header on the way across.
end_program
key=""
start_program "$work/Numbers.txt"
hear wait "Numbers Say each number in Spanish.*"
key=""
hear ctrl+l "Cards dialog 3 of 3 cards" "Search: text" "Question, answer, hint or note*"
# Keys now go to the Cards window.
window="$(wait_for_window '^Cards$' "$window")"
hear Tab "Cards" "table with 3 rows 7 columns"
# Two was answered wrong above: its due date, memory strength and reviews follow.
hear Down "Two" "Dos" "*-*-*" "*" "*"
hear Right "Answer column header Dos"
check_heard
echo "orca speech: ok"
