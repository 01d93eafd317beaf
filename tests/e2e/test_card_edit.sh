#!/usr/bin/env bash
# Fixing the card an exam shows: Ctrl+E, a new question, Enter. Only that card's line changes
# in the deck file, and the card's record and reviews follow it to its new key in Progress.db.
# Then a kill -9 right after another edit's OK: the deck file is the old or the new one, never
# a mix, and once opened again the card's record stands under the key the file gives it.
# Last, a card added and the card shown deleted during an exam, which goes on.
set -euo pipefail
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
command -v sqlite3 >/dev/null || { echo "SKIP: no sqlite3" >&2; exit 77; }
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n' >Settings.ini
printf '[About]\nTitle=Drill\n; kept as it is\n[Card]\nQuestion.Text=One\nAnswer.Text=Uno\nX-Mine=1\n[Card]\nQuestion.Text=Two\nAnswer.Text=Dos\n' >Drill.txt
edited=$'[About]\nTitle=Drill\n; kept as it is\n[Card]\nQuestion.Text=Eins\nAnswer.Text=Uno\nX-Mine=1\n[Card]\nQuestion.Text=Two\nAnswer.Text=Dos'
again=${edited/Eins/Un}

query() { sqlite3 -readonly Progress.db "$1" 2>/dev/null; }
holds() { [ "$(query "$1")" = "$2" ]; }
deck_is() { [ "$(cat Drill.txt)" = "$1" ]; }
clipboard_has_line() { clipboard | grep -qxF "$1"; }
first_card_gone() { ! grep -qx "Question.Text=\(Eins\|Un\)" Drill.txt; }

# Edits the card shown with the question given; the dialog closes on Enter.
edit_shown_card() {
  press "$window" ctrl+e
  dialog="$(wait_for_window '^Edit Card$')"
  press "$dialog" ctrl+a
  xdotool type --delay 20 "$1"
}

start_program "$work/Drill.txt"
wait_until is_titled "$window" '^Orvanta - Drill\.txt$' || fail "the deck did not open"
# Both cards answered and left (Good), the exam ended; a new one shows One again.
for key in F2 alt+p alt+p alt+p alt+p alt+p F2; do press "$window" "$key"; done
wait_until holds "SELECT count(*) FROM review" 2 || fail "reviews: $(query 'SELECT count(*) FROM review')"
edit_shown_card Eins
press_to_close "$dialog" Return
wait_until deck_is "$edited" || fail "the deck file reads: $(cat Drill.txt)"
holds "SELECT count(*) FROM alias" 1 || fail "aliases: $(query 'SELECT count(*) FROM alias')"
holds "SELECT count(*) FROM card WHERE key IN (SELECT new_key FROM alias)" 1 ||
  fail "the record did not follow the new question"
holds "SELECT count(*) FROM review WHERE key IN (SELECT new_key FROM alias)" 1 ||
  fail "the review did not follow the new question"
press "$window" ctrl+c
wait_until clipboard_has_line "Q. Eins" || fail "the exam shows '$(clipboard)'"

# A kill the moment OK is pressed.
edit_shown_card Un
xdotool key --clearmodifiers Return
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
deck_is "$edited" || deck_is "$again" || fail "a mixed deck file: $(cat Drill.txt)"
start_program "$work/Drill.txt"
wait_until is_titled "$window" '^Orvanta - Drill\.txt$' || fail "the deck did not open again"
# Whichever deck is on disk, its first card's record is where its key is: no key without
# a record among the deck's aliases' targets the deck holds. Carried over once the deck's keys
# are made, after the deck shows.
carried() { holds "SELECT count(*) FROM card WHERE key = (SELECT new_key FROM alias ORDER BY id DESC LIMIT 1)" 1; }
deck_is "$edited" || wait_until carried || fail "the record did not follow the edit that was written"
holds "SELECT count(*) FROM review" 2 || fail "reviews lost: $(query 'SELECT count(*) FROM review')"

# During an exam a card added waits for the next exam, and the card shown, once deleted, leaves
# this one for the next card, without a review.
press "$window" F2
press "$window" alt+e a
dialog="$(wait_for_window '^Add Card$')"
xdotool type --delay 20 Drei
press "$dialog" alt+a
xdotool type --delay 20 Tres
press_to_close "$dialog" Return
wait_until grep -qx "Question.Text=Drei" Drill.txt || fail "not added: $(cat Drill.txt)"
press "$window" alt+e l
question="$(wait_for_window '^Orvanta$' "$window")"
press_to_close "$question" Return
wait_until first_card_gone || fail "not deleted: $(cat Drill.txt)"
press "$window" ctrl+c
wait_until clipboard_has_line "Q. Two" || fail "after the delete the exam shows '$(clipboard)'"
for key in alt+p alt+p alt+p F2 ctrl+c; do press "$window" "$key"; done
wait_until clipboard_has_line "Q. Drei" || fail "the added card is not in the next exam: '$(clipboard)'"
for key in alt+p alt+p; do press "$window" "$key"; done
wait_until holds "SELECT count(*) FROM review" 4 || fail "reviews: $(query 'SELECT count(*) FROM review')"
press "$window" Escape
exit_program
echo "card edit: ok"
