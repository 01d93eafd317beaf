#!/usr/bin/env bash
# A card's file that is a device, a pipe or one of the kernel's own (/proc, /dev) is never read,
# played or handed to the desktop, whatever its name; the drill goes on past it, and a plain
# document after it still opens.
set -euo pipefail
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
fake_desktop_opener
printf '[FileHandler.ExamRules]\r\nShuffle=0\r\n\r\n' >Settings.ini
mkfifo song.ogg
ln -s /proc/self/environ picture.png
printf '%%PDF-1.4\n' >notes.pdf
{
  printf '[About]\nTitle=System\n'
  n=0
  for file in /proc/self/environ /proc/cpuinfo /dev/zero /dev/null song.ogg picture.png notes.pdf; do
    n=$((n + 1))
    printf '[Card]\nQuestion.Text=Q%s\nQuestion.File=%s\nAnswer.Text=A%s\n' "$n" "$file" "$n"
  done
} >System.txt

start_program "$work/System.txt"
wait_until is_titled "$window" '^Orvanta - System\.txt$' || fail "the deck did not open"
press "$window" F2
for _ in 1 2 3 4 5 6; do press "$window" alt+p; press "$window" alt+p; done
wait_until grep -sq "notes.pdf" opened.txt || fail "the window stopped before the last card"
[ "$(wc -l <opened.txt)" -eq 1 ] || fail "handed to the desktop: $(cat opened.txt)"
# A logout's signal ends the drill without a question.
kill -s TERM "$pid"
wait_until has_ended || fail "the program did not end"
pid=""
echo "system files: ok"
