#!/usr/bin/env bash
# The record under faults while the program drills. A full disk is said once, the drill goes
# on, and the reviews are written once there is room again. A record whose write-ahead log is
# removed, or that is cut short, is kept aside as Progress.db.old and said, and the drill's
# next reviews go into a new record.
set -euo pipefail
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
command -v sqlite3 >/dev/null || { echo "SKIP: no sqlite3" >&2; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "SKIP: mounting a small file system needs root" >&2; exit 77; }
disk="$work/disk"
mkdir "$disk"
mount -t tmpfs -o "size=$(($(stat -c %s orvanta) / 1024 + 4096))k" tmpfs "$disk" ||
  { echo "SKIP: no file system could be mounted" >&2; exit 77; }
trap 'if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi; cd /; umount -l "$disk"; rm -rf "$work"' EXIT
mv orvanta "$disk/"
cd "$disk"
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n' >Settings.ini
write_deck "$work/Faults.txt" Faults One=Uno Two=Dos Three=Tres Four=Cuatro Five=Cinco Six=Seis

query() { sqlite3 -readonly "$1" "$2" 2>/dev/null; }
grades() { query "${2:-Progress.db}" "SELECT group_concat(grade) FROM (SELECT grade FROM review ORDER BY id)"; }
has_grades() { [ "$(grades "${2:-Progress.db}")" = "$1" ]; }
boxes() { xdotool search --onlyvisible --name '^Orvanta$' 2>/dev/null | grep -vx "$window" || true; }
has_box() { [ -n "$(boxes)" ]; }
# Each card: answer, then proceed (Good).
review() { press "$window" alt+p; press "$window" alt+p; }

start_drill() {
  start_program "$work/Faults.txt"
  wait_until is_titled "$window" '^Orvanta - Faults\.txt$' || fail "$1: the deck did not open"
  press "$window" F2
  review
  wait_until has_grades 3 || fail "$1: the first review is not in the record"
}

end_drill() {
  press "$window" Escape
  exit_program
  rm -f Progress.db*
}

# A full disk: one message for two reviews, and both are kept once there is room.
start_drill "full disk"
dd if=/dev/zero of=filler bs=4k 2>/dev/null || true
review
wait_until has_box || fail "the full disk was not said"
press_to_close "$(boxes | head -n 1)" Return
review
sleep 1
has_box && fail "the full disk was said twice"
rm filler
review
wait_until has_grades 3,3,3,3 || fail "after the full disk the record reads '$(grades)'"
end_drill

for damage in "rm Progress.db-wal" "truncate -s 0 Progress.db"; do
  start_drill "$damage"
  $damage
  review
  wait_until has_box || fail "$damage: nothing was said"
  press_to_close "$(boxes | head -n 1)" Return
  [ -f Progress.db.old ] || fail "$damage: the record was not kept aside"
  wait_until has_grades 3 || fail "$damage: the new record reads '$(grades)'"
  end_drill
done
echo "progress faults: ok"
