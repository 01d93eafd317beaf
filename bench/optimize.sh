#!/bin/bash
# Times orvanta --optimize against the reference optimizer's npm binding on 100,000 reviews
# (the ratio must be at most 1.0) and on 1,000,000 (at most 10 s), the whole program each time.
# Usage: bench/optimize.sh <build folder with orvanta and tests/fsrs/orvanta_review_record>
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# The learning days of the record and of the reference's converter must be the same days.
export TZ=UTC
exec bash "$here/../tests/fsrs/crosscheck.sh" "$build/fsrs-reference" ../../bench/optimize.js \
    "$build/orvanta" "$build/tests/fsrs/orvanta_review_record"
