#!/usr/bin/env bash
# Times what the learner waits for in the whole program, each run a fresh start on a deck of a
# million cards, and prints the median of the runs for each:
#   - opening the deck, until the window names it, without a record and with a record of every
#     card (a tenth of them due), and the ratio of the two;
#   - with the record, until the deck's due and new counts show, from the start and from the
#     moment the deck showed;
#   - the first F2 after opening, until the status line shows the first card: without a record,
#     with it, and with Due Cards Only;
#   - on a deck of 100,000 cards with a record of a million reviews, Ctrl+G until the Progress
#     window shows: without accessibility (until the window is on the screen), and until its
#     counts read, with the accessibility bridge forced on and then with Orca listening too.
#   - on the deck of a million cards, Ctrl+L until the Cards window shows, without accessibility
#     (until it is on the screen) and with the bridge forced on (until its count reads), and
#     then one key in its search box until the count of what it finds reads.
#   - the memory the deck takes (resident, VmRSS) 1 s after it shows and again after the first
#     F2, less that of a bare start without a deck, and its ratio to the deck file's size.
# The learner reads the deck's information for a second before F2. The program is read as a
# screen reader reads it; each figure includes starting xdotool, a few milliseconds.
# Usage: [RECORD=FILE] bench/user-path.sh BUILD [CARDS] [RUNS]
#   BUILD: a Release build with -DORVANTA_BENCH=ON; CARDS defaults to 1000000, RUNS to 5.
#   RECORD: a record of the same deck to time in place of the one of every card, such as the
#   one bench/large-record.sh writes; linked, not copied, so that a record of years is not
#   copied at every start.
# Needs an X server and the accessibility packages: run it under tests/e2e/with_display.sh.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
cards="${2:-1000000}"
runs="${3:-5}"
source "$here/deck.sh"
source "$here/../tests/e2e/program.sh"
source "$here/../tests/e2e/desktop_session.sh"
deck="$(bench_deck "$cards")"

prepare_work_folder "$build/orvanta"
need_accessibility_bus
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; end_orca; end_desktop_session; rm -rf "$work"' EXIT
start_desktop_session || { echo "the accessibility bus did not start" >&2; exit 1; }
"$build/bench/orvanta_bench_record" "$deck" "$work/full.db"
progress_deck="$(bench_deck 100000)"
"$build/bench/orvanta_bench_record" "$progress_deck" "$work/progress.db" 1000000

timer() { "$python" "$here/wait_for_text.py" "$@"; }

# The program's resident memory now, in kilobytes.
resident() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }

# A start without a deck: prints its resident memory 1 s after its window shows.
bare() {
  rm -f Settings.ini Progress.db Progress.db-wal Progress.db-shm
  ./orvanta >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --pid "$pid" --name '^Orvanta$' >/dev/null 2>&1; do sleep 0.005; done
  sleep 1
  resident
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

# One start of the program: prints the milliseconds to the title, to the counts (0 without a
# record) and of F2, and the resident kilobytes before and after F2.
run() {
  local record="$1" due_only="$2" start opened counted=0 exam held
  printf '[FileHandler.Progress]\r\nRecord=%d\r\nDueOnly=%d\r\n' "$record" "$due_only" >Settings.ini
  rm -f Progress.db Progress.db-wal Progress.db-shm
  if [ "$record" = 1 ] && [ -n "${RECORD:-}" ]; then ln -f "$RECORD" Progress.db
  elif [ "$record" = 1 ]; then cp full.db Progress.db; fi
  start=$(date +%s%N)
  ./orvanta "$deck" >/dev/null 2>&1 &
  pid=$!
  # This start's own window: the one of the start before may not have gone yet.
  until window="$(xdotool search --onlyvisible --pid "$pid" --name " - $(basename "$deck")" 2>/dev/null)"; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing the deck" >&2; exit 1; }
    sleep 0.005
  done
  opened=$((($(date +%s%N) - start) / 1000000))
  if [ "$record" = 1 ]; then counted="$(timer since "$start" Messages "cards due today")"; fi
  sleep 1
  held="$(resident)"
  # Found again: the window first found may have been made anew since.
  window="$(xdotool search --onlyvisible --pid "$pid" --name " - $(basename "$deck")" | tail -n 1)"
  xdotool windowfocus --sync "$window"
  exam="$(timer key F2 Status "Card 1 of")"
  echo "$opened $counted $exam $held $(resident)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

# One start on the Progress deck: prints the milliseconds from Ctrl+G until the Progress window
# is on the screen, or with accessibility until its counts read.
progress_run() {
  local accessible="$1" figure
  printf '[FileHandler.Progress]\r\nRecord=1\r\n' >Settings.ini
  rm -f Progress.db Progress.db-wal Progress.db-shm
  cp progress.db Progress.db
  if [ "$accessible" = 1 ]; then
    ./orvanta "$progress_deck" >/dev/null 2>&1 &
  else
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=0 QT_ACCESSIBILITY=0 ./orvanta "$progress_deck" >/dev/null 2>&1 &
  fi
  pid=$!
  until window="$(xdotool search --onlyvisible --name " - $(basename "$progress_deck")" 2>/dev/null)"; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing the deck" >&2; exit 1; }
    sleep 0.005
  done
  sleep 1
  xdotool windowfocus --sync "$window"
  if [ "$accessible" = 1 ]; then
    figure="$(timer shows ctrl+g "Cards in the deck: 100000")"
  else
    local start
    start=$(date +%s%N)
    xdotool key --delay 0 ctrl+g
    until xdotool search --onlyvisible --name "^Progress - " >/dev/null 2>&1; do sleep 0.005; done
    figure=$((($(date +%s%N) - start) / 1000000))
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  echo "$figure"
}

# One start on the big deck: prints the milliseconds from Ctrl+L until the Cards window is on
# the screen, or with accessibility until its count reads and then from the key "x" (which no
# card holds) until it reads that none is found.
cards_run() {
  local accessible="$1" opened found=""
  printf '[FileHandler.Progress]\r\nRecord=0\r\n' >Settings.ini
  rm -f Progress.db Progress.db-wal Progress.db-shm
  if [ "$accessible" = 1 ]; then
    ./orvanta "$deck" >/dev/null 2>&1 &
  else
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=0 QT_ACCESSIBILITY=0 ./orvanta "$deck" >/dev/null 2>&1 &
  fi
  pid=$!
  until window="$(xdotool search --onlyvisible --pid "$pid" --name " - $(basename "$deck")" 2>/dev/null)"; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing the deck" >&2; exit 1; }
    sleep 0.005
  done
  sleep 1
  window="$(xdotool search --onlyvisible --pid "$pid" --name " - $(basename "$deck")" | tail -n 1)"
  xdotool windowfocus --sync "$window"
  if [ "$accessible" = 1 ]; then
    opened="$(timer shows ctrl+l "$cards of $cards cards")"
    found="$(timer shows x "0 of $cards cards")"
  else
    local start
    start=$(date +%s%N)
    xdotool key --delay 0 ctrl+l
    until xdotool search --onlyvisible --pid "$pid" --name "^Cards$" >/dev/null 2>&1; do sleep 0.005; done
    opened=$((($(date +%s%N) - start) / 1000000))
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  echo "$opened $found"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A figures
for ((i = 0; i < runs; i++)); do
  figures[bare]+="$(bare) "
  for kind in none kept due; do
    case "$kind" in
      none) read -r open counts exam held examined < <(run 0 0) ;;
      kept) read -r open counts exam held examined < <(run 1 0) ;;
      due) read -r open counts exam held examined < <(run 1 1) ;;
    esac
    figures[$kind.open]+="$open "
    figures[$kind.counts]+="$counts "
    figures[$kind.after]+="$((counts - open)) "
    figures[$kind.exam]+="$exam "
    figures[$kind.held]+="$held "
    figures[$kind.examined]+="$examined "
  done
done

for ((i = 0; i < runs; i++)); do
  figures[progress.plain]+="$(progress_run 0) "
  figures[progress.bridge]+="$(progress_run 1) "
done
for ((i = 0; i < runs; i++)); do
  read -r open _ < <(cards_run 0)
  figures[cards.plain]+="$open "
  read -r open found < <(cards_run 1)
  figures[cards.bridge]+="$open "
  figures[cards.filter]+="$found "
done
start_orca "$work/orca.log"
until grep -q "Screen reader on" "$work/orca.log" 2>/dev/null; do sleep 0.1; done
for ((i = 0; i < runs; i++)); do
  figures[progress.orca]+="$(progress_run 1) "
done
end_orca

m() { tr ' ' '\n' <<<"${figures[$1]}" | grep . | median; }
echo "$cards cards, median of $runs fresh starts each, in milliseconds:"
echo "  open without a record:           $(m none.open)"
echo "  open with a record of each card: $(m kept.open)  ($(awk -v a="$(m kept.open)" -v b="$(m none.open)" 'BEGIN { printf "%.2f", a / b }')x)"
echo "  counts shown, from the start:    $(m kept.counts)  ($(m kept.after) after the deck)"
echo "  first F2, no record:             $(m none.exam)"
echo "  first F2, record kept:           $(m kept.exam)"
echo "  first F2, Due Cards Only:        $(m due.exam)"
echo "  Progress window, no accessibility: $(m progress.plain)"
echo "  Progress window read, bridge on:   $(m progress.bridge)"
echo "  Progress window read, with Orca:   $(m progress.orca)"
echo "  Cards window, no accessibility:    $(m cards.plain)"
echo "  Cards window read, bridge on:      $(m cards.bridge)"
echo "  a key in its search, bridge on:    $(m cards.filter)"
# Megabytes over a bare start, and that as a multiple of the deck file's size.
deck_kilobytes=$(($(stat -c %s "$deck") / 1024))
memory() {
  awk -v held="$(m "$1")" -v bare="$(m bare)" -v file="$deck_kilobytes" \
    'BEGIN { printf "%.0f MB  (%.2fx the deck file)", (held - bare) / 1024, (held - bare) / file }'
}
echo "memory over a bare start ($(($(m bare) / 1024)) MB), deck file $((deck_kilobytes / 1024)) MB:"
echo "  1 s after the deck shows, no record:  $(memory none.held)"
echo "  after the first F2, no record:        $(memory none.examined)"
echo "  1 s after the deck shows, record:     $(memory kept.held)"
echo "  after the first F2, record:           $(memory kept.examined)"
echo "  1 s after the deck shows, due only:   $(memory due.held)"
echo "  after the first F2, due only:         $(memory due.examined)"
