#!/usr/bin/env bash
# Help, version and mistakes on the command line answer with the usual exit statuses, on the
# right stream, without a display: the program must not reach the toolkit for them.
set -uo pipefail
program="$1"
failures=0
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# check STATUS STDOUT-PATTERN STDERR-PATTERN ARGUMENT...: an empty pattern means an empty stream.
check() {
  local status="$1" out_pattern="$2" err_pattern="$3"
  shift 3
  local actual=0
  "$program" "$@" >"$out" 2>"$err" </dev/null || actual=$?
  [ "$actual" -eq "$status" ] || fail "orvanta $* ended with $actual, not $status: $(cat "$err")"
  if [ -z "$out_pattern" ]; then [ ! -s "$out" ] || fail "orvanta $* wrote to stdout"
  else grep -qE "$out_pattern" "$out" || fail "orvanta $*: stdout lacks /$out_pattern/"; fi
  if [ -z "$err_pattern" ]; then [ ! -s "$err" ] || fail "orvanta $* wrote to stderr: $(cat "$err")"
  else grep -qE "$err_pattern" "$err" || fail "orvanta $*: stderr lacks /$err_pattern/"; fi
}

check 0 '^Usage: orvanta \[OPTION\]\.\.\. \[--\] \[DECK\]$' '' --help
check 0 '^Usage: orvanta' '' -h Deck.txt
check 0 '^Orvanta [0-9]+\.[0-9]+\.[0-9]+$' '' --version
check 2 '' "^orvanta: unknown option '--bogus'$" --bogus
check 2 '' '^Usage: orvanta' --bogus
check 2 '' "^orvanta: unknown option '-x.txt'$" -x.txt
check 2 '' "^orvanta: option '--version' takes no value$" --version=1
# A fit needs a record that is there and one this program wrote; a newer one stays untouched.
folder="$(mktemp -d)"
trap 'rm -f "$out" "$err"; rm -rf "$folder"' EXIT
check 1 '' '^orvanta: There is no record of progress at ".*missing.db"\.$' --optimize --record "$folder/missing.db"
[ ! -e "$folder/missing.db" ] || fail "orvanta --optimize made a record"
check 2 '' '^orvanta: --record goes with --optimize' --record "$folder/missing.db"
check 2 '' '^orvanta: --record goes with --optimize' --optimize Deck.txt
if command -v sqlite3 >/dev/null; then
  sqlite3 "$folder/newer.db" 'CREATE TABLE t (x); PRAGMA user_version = 2;'
  check 1 '' 'newer version of the program; it is left as it is\.$' --optimize --record "$folder/newer.db"
  [ "$(sqlite3 "$folder/newer.db" 'PRAGMA user_version')" = 2 ] || fail "the newer record was changed"
  sqlite3 "$folder/other.db" 'CREATE TABLE notes (x);'
  check 1 '' 'is not a record of progress this program can read\.$' --optimize --record "$folder/other.db"
fi
# Help that cannot be written is a failure, not a success.
"$program" --help >/dev/full 2>/dev/null && fail "orvanta --help >/dev/full succeeded"

[ "$failures" -eq 0 ] || exit 1
echo "exit codes: ok"
