#!/usr/bin/env bash
# Times opening a deck of a million cards with a record of about 10 GB (years of reviews of
# every card) until its counts are made, and F2 with Due Cards Only, beside the same on a record
# of the cards' states alone, and prints the two side by side. The record is written in a
# folder of its own under TMPDIR (about 13 GB free needed) and removed however the run ends;
# with RECORDS=FOLDER it is written there and kept, and records found there are timed again.
# Usage: bench/large-record.sh BUILD [CARDS] [DAYS]
#   BUILD: a Release build with -DORVANTA_BENCH=ON; CARDS defaults to 1000000, DAYS (of
#   history) to 2300, some 10 GB for a million cards. Options after DAYS go to Google Benchmark.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
cards="${2:-1000000}"
days="${3:-2300}"
shift $(($# < 3 ? $# : 3))
source "$here/deck.sh"
deck="$(bench_deck "$cards")"
if [ -n "${RECORDS:-}" ]; then
  # Kept for another run, which times them again, or for bench/user-path.sh.
  work="$RECORDS"
  mkdir -p "$work"
else
  work="$(mktemp -d "${TMPDIR:-/tmp}/orvanta-large-record.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
fi
trap 'exit 130' INT TERM
"$build/bench/orvanta_bench_large_record" "$deck" "$work" "$days" "$@"
