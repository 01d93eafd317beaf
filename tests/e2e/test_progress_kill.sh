#!/usr/bin/env bash
# The learner's record survives a kill: every card left graded is in Progress.db (beside the
# program, whose folder may be written) the moment it is left, read here with the sqlite3
# program while the killed program's write-ahead log is still beside it. A second run goes on
# from the record: with Due Cards Only on and no new cards, F2 starts nothing and says when the
# next card is due.
set -euo pipefail
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
command -v sqlite3 >/dev/null || { echo "SKIP: no sqlite3" >&2; exit 77; }
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n' >Settings.ini
write_deck Drill.txt Drill $'One=Uno\nHint=u' Two=Dos Three=Tres

query() { sqlite3 -readonly Progress.db "$1" 2>/dev/null; }
holds() { [ "$(query "$1")" = "$2" ]; }

start_program "$work/Drill.txt"
wait_until is_titled "$window" '^Orvanta - Drill\.txt$' || fail "the deck did not open"
# One: hint, answer, proceed (Hard). Two: answer, retry (Again). Three: answer, proceed (Good).
for key in F2 alt+n alt+p alt+p alt+p alt+r alt+p alt+p; do press "$window" "$key"; done
wait_until holds "SELECT group_concat(grade) FROM (SELECT grade FROM review ORDER BY id)" "2,1,3" ||
  fail "the reviews read '$(query 'SELECT group_concat(grade) FROM review')'"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
[ -f Progress.db-wal ] || fail "no write-ahead log: the record is not in WAL mode"
holds "SELECT count(*) FROM card" 3 || fail "card rows: $(query 'SELECT count(*) FROM card')"
holds "PRAGMA user_version" 1 || fail "user_version is $(query 'PRAGMA user_version')"
holds "SELECT count(*) FROM review WHERE deck = CAST('$work/Drill.txt' AS BLOB)" 3 ||
  fail "the reviews do not name the deck: $(query 'SELECT DISTINCT CAST(deck AS TEXT) FROM review')"
holds "SELECT lapses FROM card WHERE reps = 1 AND lapses = 1" 1 || fail "the retry was no lapse"

# Again: due tomorrow; Hard and Good: later. Today nothing is due and no card is new.
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n[FileHandler.Progress]\r\nDueOnly=1\r\nNewCards=0\r\n\r\n' >Settings.ini
start_program "$work/Drill.txt"
wait_until is_titled "$window" '^Orvanta - Drill\.txt$' || fail "the deck did not open again"
for key in F2 ctrl+c; do press "$window" "$key"; done
wait_until clipboard_holds "No card is due now. The next one is due tomorrow." ||
  fail "F2 with nothing due shows '$(clipboard)'"
exit_program
echo "progress kill: ok"
