#!/usr/bin/env bash
# Another process holding the record's write lock for half a minute never stops the drill: the
# reviews made meanwhile wait in the program, the window goes on answering and says nothing,
# and once the lock goes the reviews are in the record in the order they were made.
set -euo pipefail
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
command -v sqlite3 >/dev/null || { echo "SKIP: no sqlite3" >&2; exit 77; }
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n' >Settings.ini
write_deck Lock.txt Lock One=Uno Two=Dos Three=Tres Four=Cuatro Five=Cinco Six=Seis

query() { sqlite3 -readonly Progress.db "$1" 2>/dev/null; }
locked() { ! sqlite3 Progress.db "BEGIN IMMEDIATE; ROLLBACK;" 2>/dev/null; }
holds() { [ "$(query "$1")" = "$2" ]; }

start_program "$work/Lock.txt"
wait_until is_titled "$window" '^Orvanta - Lock\.txt$' || fail "the deck did not open"
wait_until test -f Progress.db || fail "no record"

# The sqlite3 program takes the lock and keeps it until told to let go.
mkfifo lock-control
sqlite3 Progress.db <lock-control &
holder=$!
trap 'kill "$holder" 2>/dev/null || true; end_program; rm -rf "$work"' EXIT
exec 3>lock-control
# The program may still be writing what it keeps of the opened deck: the lock is waited for.
echo ".timeout 10000" >&3
echo "BEGIN IMMEDIATE;" >&3
wait_until locked || fail "the lock was not taken"
held_since=$(uptime_seconds)

# One: Again; then four cards Good. The window answers all along: the next question is asked
# and copied while the record is still locked, and nothing is said.
press "$window" F2
for key in alt+p alt+r alt+p alt+p alt+p alt+p alt+p alt+p alt+p alt+p ctrl+c; do
  press "$window" "$key"
done
wait_until is_titled "$window" '^Orvanta - Lock\.txt$' || fail "the window is gone"
[[ "$(clipboard)" == "Q. "* ]] || fail "the drill stopped while the record was locked: '$(clipboard)'"
locked || fail "the lock went too early for the check"
[ "$(xdotool search --onlyvisible --name '^Orvanta' | wc -l)" -eq 1 ] || fail "a message came"
holds "SELECT count(*) FROM review" 0 || fail "a review was written through the lock"

held=$(($(uptime_seconds) - held_since))
sleep "$((held < 30 ? 30 - held : 0))"
echo "COMMIT;" >&3
exec 3>&-
wait "$holder"
wait_until holds "SELECT group_concat(grade) FROM (SELECT grade FROM review ORDER BY id)" \
  "1,3,3,3,3" || fail "the reviews read '$(query 'SELECT group_concat(grade) FROM review')'"
# The reviews written at last come through the event loop: an Escape pressed while they are
# written may come before the window takes keys again, so it is pressed until the exam stops.
stopped() {
  press "$window" ctrl+c
  [[ "$(clipboard)" == "Stopped."* ]]
}
for _ in 1 2 3; do
  press "$window" Escape
  wait_seconds=5 wait_until stopped && break
done
stopped || fail "Escape did not stop the exam: '$(clipboard)'"
exit_program
echo "progress lock: ok"
