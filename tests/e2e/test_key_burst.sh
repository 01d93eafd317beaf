#!/usr/bin/env bash
# A burst of keys on a 100,000-card deck is handled in the order typed, with and without the
# accessibility bridge on (which holds plain keys for a screen reader's answer while shortcuts
# act at once): 500 Alt+P in an exam, 250 F2 and Escape, then 200 mixed drill keys end with the
# exam stopped, "Ready to start an exam", and exactly the reviews the keys asked for in the
# record. The run with accessibility is skipped (77) only when its packages are not installed.
set -euo pipefail
source "$(dirname "$0")/program.sh"
source "$(dirname "$0")/desktop_session.sh"
prepare_work_folder "$1"

trap end_desktop_check EXIT

printf '[FileHandler.ExamRules]\r\nShuffle=0\r\nRetryInterval=5\r\n\r\n' >Settings.ini.start
# KEY_BURST_CARDS makes the deck smaller for a quick look.
cards="${KEY_BURST_CARDS:-100000}"
awk -v cards="$cards" 'BEGIN { print "[About]\r\nTitle=Burst\r"
             for (i = 1; i <= cards; i++) printf "[Card]\r\nQuestion.Text=Q%d\r\nAnswer.Text=A%d\r\n", i, i }' \
  >Burst.txt

keys() {
  local key="$1" count="$2"
  for ((i = 0; i < count; i++)); do printf '%s ' "$key"; done
}
# Each group: start, answer and Good by Space, answer and Good by Alt+P, answer and Again by
# Alt+R, stop: three reviews. 25 groups of 8 keys.
mixed="$(keys 'F2 space space alt+p alt+p space alt+r Escape' 25)"
burst="F2 $(keys alt+p 500) Escape $(keys 'F2 Escape' 250) $mixed"
reviews() { sqlite3 Progress.db "SELECT grade, COUNT(*) FROM review GROUP BY grade ORDER BY grade" | tr '\n' ' '; }
stopped() { [ "$(clipboard | head -n 1)" = "Stopped." ]; }

# One run of the burst in a fresh folder state; the name says which.
run_burst() {
  local name="$1"
  rm -f Progress.db Progress.db-wal Progress.db-shm History.ini
  cp Settings.ini.start Settings.ini
  start_program "$work/Burst.txt"
  wait_until is_titled "$window" '^Orvanta - Burst\.txt$' || fail "$name: the deck did not open"
  xdotool windowfocus --sync "$window"
  # shellcheck disable=SC2086 # one word a key
  xdotool key --delay 1 $burst ctrl+c
  # 276 exams of 100,000 cards are made on the way.
  wait_seconds=1500 wait_until stopped || fail "$name: the burst did not end with the exam stopped: '$(clipboard)'"
  # 250 Good by Alt+P, then 50 Good and 25 Again in the mixed keys.
  [ "$(reviews)" = "1|25 3|300 " ] || fail "$name: the record holds other reviews: $(reviews)"
}

unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY
run_burst "without accessibility"
exit_program

need_accessibility_bus
start_desktop_session || fail "the accessibility bus did not start"
# Someone listening makes the bridge hold the keys.
start_listening
run_burst "with accessibility"
expect_read Status "Ready to start an exam"
exit_program_listened
echo "key burst: ok"
