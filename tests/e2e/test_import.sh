#!/usr/bin/env bash
# File > Import by keyboard alone: the file dialog, the approval dialog (a column's role
# changed there), the proposed deck name, and the deck opened; File > Export then writes CSV
# under a new name, and asks before it replaces a file.
set -euo pipefail
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
printf 'one,un,first\r\ntwo,deux,second\r\n' >Words.csv
start_program

press "$window" alt+f i
open="$(wait_for_window '^Import$')"
xdotool type --delay 20 "$work/Words.csv"
press_to_close "$open" Return
approval="$(wait_for_window '^Import$')"
# The third column's role: from hint to note (the roles come after "(left out)", "Question",
# "Answer", "Hint"); the keyboard starts on the first column's box.
press "$approval" Tab Tab Down
press_to_close "$approval" alt+i
save="$(wait_for_window '^Save Deck$')"
press_to_close "$save" Return
wait_until is_titled "$window" '^Orvanta - Words\.txt$' || fail "the deck was not opened"
tr -d '\r' <Words.txt | grep -qx 'Note=first' || fail "the role was not changed: $(cat Words.txt)"

# The export proposes a name no file has, never the source, and writes the deck's title.
press "$window" alt+f e
export_dialog="$(wait_for_window '^Export$')"
press_to_close "$export_dialog" Return
wait_until test -s "Words export.csv" || fail "the export was not written"
tr -d '\r' <"Words export.csv" | grep -qx '#deck:Words' ||
  fail "the export has no title: $(cat "Words export.csv")"
[ "$(cat Words.csv)" = "$(printf 'one,un,first\r\ntwo,deux,second\r\n')" ] ||
  fail "the source was changed: $(cat Words.csv)"

# Replacing a file is asked, and Enter answers No.
printf 'keep' >"Words export.csv"
press "$window" alt+f e
export_dialog="$(wait_for_window '^Export$')"
press "$export_dialog" ctrl+a
xdotool type --delay 20 "$work/Words export.csv"
press_to_close "$export_dialog" Return
confirmation="$(wait_for_window '^Orvanta$' "$window")"
press_to_close "$confirmation" Return
[ "$(cat "Words export.csv")" = keep ] || fail "the export replaced a file without a Yes"
exit_program
echo "import: ok"
