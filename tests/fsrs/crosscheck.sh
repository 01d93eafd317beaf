#!/bin/bash
# Runs a check against the references from npm, at the versions package-lock.json pins.
# Usage: crosscheck.sh <folder to install the references in> <script> <arguments...>
# The script is given its arguments, then the folder. Exits with 77 (skipped) when node or npm
# is missing or the packages cannot be installed.
set -u
folder=$1
script=$2
shift 2
here=$(dirname "$0")
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "node or npm is missing: the cross-check is skipped"
    exit 77
fi
mkdir -p "$folder"
if ! cmp -s "$here/package-lock.json" "$folder/package-lock.json" ||
    [ ! -f "$folder/node_modules/ts-fsrs/package.json" ] ||
    [ ! -f "$folder/node_modules/@open-spaced-repetition/binding/package.json" ]; then
    # Not "npm ci": the lock holds only the binding's build for this platform, and ci wants
    # every platform's. install takes the lock's versions and checks their integrity as well.
    cp "$here/package.json" "$here/package-lock.json" "$folder/" &&
        npm install --prefix "$folder" --no-audit --no-fund --fetch-retries=1 || {
        echo "The references could not be installed: the cross-check is skipped"
        exit 77
    }
fi
exec node "$here/$script" "$@" "$folder"
