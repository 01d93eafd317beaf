#!/usr/bin/env bash
# Cards asked by typing and by choosing, with the real keyboard: answers typed or pasted right,
# nearly right and wrong in Latin with accents, Cyrillic and Japanese are checked, marked and
# graded; a choice by its key is graded; the record holds each grade.
set -euo pipefail
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
command -v sqlite3 >/dev/null || { echo "SKIP: no sqlite3" >&2; exit 77; }

printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n[FileHandler.AskOptions]\r\nAsk=Type\r\nIgnoreAccents=1\r\n\r\n' >Settings.ini
write_deck Words.txt Words "coffee with cream=café crème" "fir tree=ёлка" "bread=ぱん" "Italy=Rome"

messages() { press "$window" alt+e m; clipboard; }
messages_hold() { messages | grep -qF -- "$1"; }
# Types the answer into the answer line, Enter checks it, and the result is in the messages.
# Letters outside ASCII are pasted: xdotool types a character the keyboard map lacks by changing
# the map just before the key, and on a busy machine the window may read the key before the new
# map (a kana was lost so in CI).
answer() {
  xdotool windowfocus --sync "$window"
  if [[ "$1" == *[![:ascii:]]* ]]; then
    printf '%s' "$1" | xclip -selection clipboard
    press "$window" ctrl+v
  elif [ -n "$1" ]; then
    xdotool type --delay 50 "$1"
  fi
  press "$window" Return
  wait_until messages_hold "$2" || fail "after typing '$1' the messages are: $(clipboard)"
  press "$window" Return
}
grades() { sqlite3 -readonly Progress.db "SELECT group_concat(grade, '') FROM (SELECT grade FROM review ORDER BY id)"; }

start_program "$work/Words.txt"
wait_until is_titled "$window" '^Orvanta - Words\.txt$' || fail "the deck did not open"
press "$window" F2
answer "cafe creme" "Almost: you typed 'cafe creme', the answer is 'café crème'."
answer "елка" "Wrong: the answer is 'ёлка'."
answer "ぱん" "Right."
answer "" "Wrong: the answer is 'Rome'."
press "$window" Escape
exit_program
[ "$(grades)" = 2131 ] || fail "the record holds the grades $(grades)"

# Now by choosing: the right one by its key is Good.
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n[FileHandler.AskOptions]\r\nAsk=Choose\r\n\r\n' >Settings.ini
write_deck Capitals.txt Capitals France=Paris Norway=Oslo Poland=Warsaw Spain=Madrid
start_program "$work/Capitals.txt"
wait_until is_titled "$window" '^Orvanta - Capitals\.txt$' || fail "the deck did not open"
press "$window" F2
right="$(messages | sed -n 's/^\([1-4]\)\. Paris$/\1/p')"
[ -n "$right" ] || fail "Paris is not among the choices: $(clipboard)"
press "$window" "$right"
wait_until messages_hold "Right." || fail "the right choice was not told: $(clipboard)"
press "$window" space Escape
exit_program
[ "$(grades)" = 21313 ] || fail "the record holds the grades $(grades)"
echo "ask modes: ok"
