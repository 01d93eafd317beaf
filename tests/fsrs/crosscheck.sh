#!/bin/bash
# Checks the memory model against ts-fsrs from npm, at the version package-lock.json pins.
# Usage: crosscheck.sh <driver> <folder to install the reference in>
# Exits with 77 (skipped) when node or npm is missing or the package cannot be installed.
set -u
driver=$1
folder=$2
here=$(dirname "$0")
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "node or npm is missing: the cross-check is skipped"
    exit 77
fi
mkdir -p "$folder"
if ! cmp -s "$here/package-lock.json" "$folder/package-lock.json" ||
    [ ! -f "$folder/node_modules/ts-fsrs/package.json" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$folder/" &&
        npm ci --prefix "$folder" --no-audit --no-fund --fetch-retries=1 || {
        echo "ts-fsrs could not be installed: the cross-check is skipped"
        exit 77
    }
fi
exec node "$here/CrossCheck.js" "$driver" "$folder"
