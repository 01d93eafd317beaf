#!/usr/bin/env bash
# The import, run without a display: 0 and a deck beside the source, 1 and a message for a bad
# source, 2 for a usage error.
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "import command: $*" >&2; exit 1; }
printf 'Question,Answer\r\nq,a\r\n' >"$work/Words.csv"
printf 'q,"open\n' >"$work/Bad.csv"

"$program" --import "$work/Words.csv" >"$work/out" ||
  fail "a good source did not exit with 0"
grep -q 'Question.Text=q' "$work/Words.txt" || fail "no deck beside the source"
set +e
"$program" --import "$work/Bad.csv" 2>"$work/err"
[ $? -eq 1 ] || fail "a bad source did not exit with 1"
"$program" --import 2>/dev/null
[ $? -eq 2 ] || fail "a usage error did not exit with 2"
set -e
grep -q 'a quoted value is not closed' "$work/err" || fail "no message: $(cat "$work/err")"
[ ! -e "$work/Bad.txt" ] || fail "a deck was written from a bad source"
echo "import command: ok"
