#!/usr/bin/env bash
# "--" ends the options: a deck whose name begins with "-" opens.
set -euo pipefail
source "$(dirname "$0")/program.sh"
prepare_work_folder "$1"
printf '[About]\r\nTitle=Dash\r\n[Card]\r\nQuestion.Text=Q\r\nAnswer.Text=A\r\n' >./-x.txt
start_program -- -x.txt
wait_until is_titled "$window" '^Orvanta - -x\.txt$' || fail "the deck -x.txt did not open"
exit_program
echo "dash deck: ok"
