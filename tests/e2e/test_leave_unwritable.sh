#!/usr/bin/env bash
# A program folder on a full disk, or one that cannot be written at all, never keeps the user
# from leaving: File > Exit ends the program after at most one message for each file it cannot
# write, SIGTERM ends it without any, and Settings.ini and History.ini stay byte for byte as
# they were.
set -euo pipefail
[ -z "${TRACE:-}" ] || set -x
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: mounting a small file system needs root" >&2; exit 77; }
disk="$work/disk"
mkdir "$disk" saved
mount -t tmpfs -o "size=$(($(stat -c %s orvanta) / 1024 + 4096))k" tmpfs "$disk" ||
  { echo "SKIP: no file system could be mounted" >&2; exit 77; }
trap 'if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi; cd /; umount -l "$disk"; rm -rf "$work"' EXIT
mv orvanta "$disk/"
write_deck Deck.txt Deck One=Uno Two=Dos
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n[SettingsHandler]\r\nKeep=1\r\n' >saved/Settings.ini
printf '[History]\r\nCount=1\r\nItem0=%s\r\n' "$work/Older.txt" >saved/History.ini

# The main window is the widest of those titled "Orvanta": a message box may come first.
main_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Orvanta' 2>/dev/null); do
    echo "$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {split($2, size, "x"); print size[1]}') $id"
  done | sort -n | tail -n 1 | awk '{print $2}'
}

# The visible windows titled "Orvanta" other than the main window: the message boxes.
boxes() { xdotool search --onlyvisible --name '^Orvanta$' 2>/dev/null | grep -vx "$window" || true; }

# Answers each message box until the program ends; fails on a second box for the same file,
# which would be asking again, or when the program has not ended after them.
answer_until_ended() {
  local answered=0 box
  while ! has_ended; do
    box="$(boxes | head -n 1)"
    if [ -n "$box" ]; then
      answered=$((answered + 1))
      [ "$answered" -le "$1" ] || fail "$2: more than $1 messages"
      press_to_close "$box" Return
    fi
    sleep 0.2
    [ "$(uptime_seconds)" -lt "$deadline" ] || fail "$2: the program did not end"
  done
  wait "$pid" || fail "$2: the program ended with status $?"
  pid=""
}

unchanged() {
  cmp -s saved/Settings.ini "$disk/Settings.ini" || fail "$1: Settings.ini changed"
  cmp -s saved/History.ini "$disk/History.ini" || fail "$1: History.ini changed"
}

for kind in full read-only; do
  for leave in exit signal; do
    case="$kind folder, $leave"
    mount -o remount,rw "$disk"
    rm -f "$disk"/Progress.db* "$disk/filler"
    cp saved/Settings.ini saved/History.ini "$disk/"
    if [ "$kind" = full ]; then
      dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
    else
      mount -o remount,ro "$disk"
    fi
    cd "$disk"
    start_program "$work/Deck.txt"
    window="$(main_window)"
    cd "$work"
    deadline=$(($(uptime_seconds) + 60))
    # The record, and the list of recent decks, say at the start that they cannot be kept.
    quiet=0
    while [ "$quiet" -lt 10 ]; do
      box="$(boxes | head -n 1)"
      if [ -n "$box" ]; then
        press_to_close "$box" Return
        quiet=0
      elif is_titled "$window" '^Orvanta - Deck\.txt$'; then
        quiet=$((quiet + 1))
      fi
      sleep 0.2
      [ "$(uptime_seconds)" -lt "$deadline" ] || fail "$case: the deck did not open"
    done
    if [ "$leave" = exit ]; then
      xdotool windowfocus --sync "$window" key --clearmodifiers alt+f x
      answer_until_ended 1 "$case"
    else
      kill -s TERM "$pid"
      answer_until_ended 0 "$case"
    fi
    unchanged "$case"
  done
done
echo "leave unwritable: ok"
