#!/usr/bin/env bash
# A logout sends SIGTERM, a closed terminal SIGHUP, Ctrl+C SIGINT: each closes the window the
# normal way, without a question even while an exam runs, and Settings.ini keeps the rule
# changed in that session. A second signal while the first is being handled ends the program.
set -euo pipefail
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
mkdir decks
write_deck decks/Signals.txt Signals One=Uno

shuffle_setting() { tr -d '\r' <Settings.ini | grep -x 'Shuffle=[01]'; }

for signal in TERM HUP INT; do
  printf '[FileHandler.ExamRules]\r\nShuffle=1\r\n\r\n' >Settings.ini
  start_program "$work/decks/Signals.txt"
  wait_until is_titled "$window" '^Orvanta - Signals\.txt$' || fail "the deck did not open"
  # Shuffle off (Exam > Rules > Shuffle), then an exam that would ask before it stops.
  press "$window" alt+x r s
  press "$window" F2
  kill -s "$signal" "$pid"
  wait_until has_ended || fail "SIG$signal did not end the program"
  status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "SIG$signal: the program ended with status $status"
  [ "$(shuffle_setting)" = "Shuffle=0" ] || fail "SIG$signal: Settings.ini holds $(cat Settings.ini)"
  grep -q '^\[SettingsHandler\]' Settings.ini || fail "SIG$signal: Settings.ini is incomplete"
done

# A box waiting for the user does not hold the program: the signal ends it, settings saved.
rm -f Settings.ini
start_program "$work/decks/missing.txt"
wait_until find_window '^Orvanta$' "$window" >/dev/null || fail "no error box for a missing deck"
kill -s TERM "$pid"
wait_until has_ended || fail "SIGTERM did not end the program while a box was open"
pid=""
grep -q '^\[SettingsHandler\]' Settings.ini || fail "Settings.ini was not written with a box open"

# Two signals in a row: the program ends either way, never hangs.
start_program
kill -s TERM "$pid"
kill -s TERM "$pid" 2>/dev/null || true
wait_until has_ended || fail "two signals did not end the program"
pid=""
echo "quit signals: ok"
