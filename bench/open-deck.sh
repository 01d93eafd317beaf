#!/usr/bin/env bash
# Opens a generated deck in the program and prints the milliseconds from the start until the
# main window's title names the deck, then ends the program.
# Usage: bench/open-deck.sh PROGRAM [CARDS]   (CARDS defaults to 1000000, about 105 bytes each)
# Needs an X server: run it under tests/e2e/with_display.sh. Whole-process figures (peak
# memory too) come from running it under /usr/bin/time -v.
set -euo pipefail

program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
cards="${2:-1000000}"

source "$(dirname "${BASH_SOURCE[0]}")/deck.sh"
deck="$(bench_deck "$cards")"

work="$(mktemp -d)"
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
cd "$work"
start=$(date +%s%N)
"$program" "$deck" &
pid=$!
until xdotool search --onlyvisible --name " - $(basename "$deck")" >/dev/null 2>&1; do
  kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing the deck" >&2; exit 1; }
  sleep 0.01
done
echo "$(((($(date +%s%N) - start)) / 1000000)) ms to the title with $cards cards"
