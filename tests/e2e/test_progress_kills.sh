#!/usr/bin/env bash
# The record stays in step with its reviews whatever moment a kill -9 comes: drills, each
# killed at a random point while the keys come fast, make at least 200 reviews. After
# each kill every card's state is the one its last review left, its count of reviews is its
# count of rows, no review lacks its card, and no card of the drill was recorded twice.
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

round=0
while [ "$(reviews 2>/dev/null || echo 0)" -lt 200 ]; do
  round=$((round + 1))
  [ "$round" -le 20 ] || fail "twenty drills made only $(reviews) reviews"
  before="$(reviews 2>/dev/null || echo 0)"
  start_program "$work/Kills.txt"
  wait_until is_titled "$window" '^Orvanta - Kills\.txt$' || fail "the deck did not open"
  press "$window" F2
  keys=()
  for _ in $(seq 1 60); do keys+=(alt+p alt+p); done
  xdotool windowfocus --sync "$window"
  xdotool key --delay 10 "${keys[@]}" 2>/dev/null &
  typing=$!
  sleep "$((2 + RANDOM % 4)).$((RANDOM % 10))"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  kill "$typing" 2>/dev/null || true
  wait "$typing" 2>/dev/null || true
  [ -z "$(faults)" ] || fail "drill $round left the record out of step: $(faults)"
  made=$(($(reviews) - before))
  # Each card is left once in a drill: a review twice over would be one no key asked for.
  twice="$(query "SELECT count(*) - count(DISTINCT key) FROM (SELECT key FROM review
                   ORDER BY id DESC LIMIT $made)")"
  [ "$twice" -eq 0 ] || fail "drill $round recorded a card twice"
  echo "drill $round: $made reviews"
  [ "$made" -gt 0 ] || fail "drill $round made no review"
done
echo "progress kills: ok ($(reviews) reviews)"
