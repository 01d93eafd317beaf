#!/usr/bin/env bash
# A kill -9 at any moment loses at most the review in flight, and the record stays in step
# with its reviews: drills, each killed at a random point, make at least 200 reviews. The
# keys go a few cards at a time and the check waits until the program has handled them, so it
# knows how many cards were handled and how many asked for when the kill comes: between cards,
# right after keys were sent, or while they are being typed. After each kill the drill's
# reviews number at least the cards handled and at most the cards asked for, every card's
# state is the one its last review left, its count of reviews is its count of rows, no review
# lacks its card, and no card of the drill was recorded twice.
set -euo pipefail
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
command -v sqlite3 >/dev/null || { echo "SKIP: no sqlite3" >&2; exit 77; }
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n' >Settings.ini
cards=()
for n in $(seq 1 120); do cards+=("Q$n=A$n"); done
write_deck Kills.txt Kills "${cards[@]}"

query() { sqlite3 -readonly Progress.db "$1"; }
reviews() { query "SELECT count(*) FROM review"; }

# What is out of step, one line a fault; nothing when the record is whole.
faults() {
  query "SELECT 'reps', hex(key) FROM card c WHERE reps !=
           (SELECT count(*) FROM review r WHERE r.key = c.key AND r.reversed = c.reversed);
         SELECT 'state', hex(key) FROM card c WHERE NOT EXISTS (SELECT 1 FROM review r
           WHERE r.key = c.key AND r.reversed = c.reversed AND r.due = c.due
             AND r.stability = c.stability AND r.difficulty = c.difficulty
             AND r.id = (SELECT max(id) FROM review l WHERE l.key = c.key AND l.reversed = c.reversed));
         SELECT 'orphan', hex(key) FROM review r WHERE NOT EXISTS
           (SELECT 1 FROM card c WHERE c.key = r.key AND c.reversed = r.reversed);
         PRAGMA integrity_check;" | grep -vx ok || true
}

# Types the keys of the given number of cards, two Alt+P each: the answer, then Good.
type_cards() {
  # shellcheck disable=SC2046 # one word a key
  xdotool key --delay 10 $(for _ in $(seq "$1"); do printf 'alt+p alt+p '; done)
}

# Sends the keys of the given number of cards and waits until the program has handled them.
handle_cards() {
  look_at_main_thread
  type_cards "$1"
  wait_until_handled "$sleeps"
}

# Kills the program at the given way's moment: 0 between cards, 1 right after the keys of the
# given number of cards were sent, 2 while they are being typed.
kill_program() {
  local way="$1" batch="$2" typing=""
  case "$way" in
    1)
      type_cards "$batch"
      sleep "0.0$((RANDOM % 3))"
      ;;
    2)
      type_cards "$batch" &
      typing=$!
      sleep "0.0$((RANDOM % (2 * batch) + 1))"
      ;;
  esac
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  # Typing stopped within Alt+P would leave its keys down, and a key down swallows its next
  # press in the following drill: the typing ends, into no window.
  [ -z "$typing" ] || wait "$typing" 2>/dev/null || true
}

round=0
while [ "$(reviews 2>/dev/null || echo 0)" -lt 200 ]; do
  round=$((round + 1))
  [ "$round" -le 20 ] || fail "twenty drills made only $(reviews) reviews"
  before="$(reviews 2>/dev/null || echo 0)"
  start_program "$work/Kills.txt"
  wait_until is_titled "$window" '^Orvanta - Kills\.txt$' || fail "the deck did not open"
  press "$window" F2
  # Fewer cards than the deck's 120, so that no card of the drill comes twice.
  limit=$((10 + RANDOM % 50))
  handled=0
  xdotool windowfocus --sync "$window"
  while :; do
    batch=$((1 + RANDOM % 4))
    [ $((handled + batch)) -lt "$limit" ] || break
    handle_cards "$batch"
    handled=$((handled + batch))
  done
  way=$((RANDOM % 3))
  asked="$handled"
  [ "$way" -eq 0 ] || asked=$((handled + batch))
  kill_program "$way" "$batch"
  [ -z "$(faults)" ] || fail "drill $round left the record out of step: $(faults)"
  made=$(($(reviews) - before))
  echo "drill $round (way $way): $made reviews, $handled cards handled, $asked asked for"
  [ "$made" -ge "$handled" ] || fail "drill $round lost reviews of cards the program had handled"
  [ "$made" -le "$asked" ] || fail "drill $round recorded cards no key asked for"
  # Each card is left once in a drill: a review twice over would be one no key asked for.
  twice="$(query "SELECT count(*) - count(DISTINCT key) FROM (SELECT key FROM review
                   ORDER BY id DESC LIMIT $made)")"
  [ "$twice" -eq 0 ] || fail "drill $round recorded a card twice"
done
echo "progress kills: ok ($(reviews) reviews)"
