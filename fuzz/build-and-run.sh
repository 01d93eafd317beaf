#!/bin/bash
# Builds one fuzzer with ASan and UBSan and runs it.
# Usage: fuzz/build-and-run.sh [seconds] [build folder] [fuzzer]
# The fuzzer is one of deck (the default), import_csv, import_kvtml, import_anki,
# import_mnemosyne and progress. New inputs go to the corpus folder in the build folder; crashes
# are written there too. Keep what it finds as regression cases in the folder of kept inputs
# it starts from (tests/data/deck-fuzz, tests/data/import-fuzz/<format>, tests/data/progress-fuzz);
# `<fuzzer> -merge=1 -use_counters=0 <kept folder> <corpus>` adds those that reach new code.
set -euo pipefail

seconds="${1:-600}"
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build_dir="${2:-$source_dir/../build-fuzz}"
name="${3:-deck}"

case "$name" in
deck) kept="$source_dir/tests/data/deck-fuzz" ;;
import_*) kept="$source_dir/tests/data/import-fuzz/${name#import_}" ;;
progress) kept="$source_dir/tests/data/progress-fuzz" ;;
*)
    echo "unknown fuzzer: $name" >&2
    exit 2
    ;;
esac

if ! command -v clang++-14 >/dev/null ||
    ! ls /usr/lib/llvm-14/lib/clang/14*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    apt-get update
    apt-get install -y clang-14 libclang-rt-14-dev
fi

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DORVANTA_FUZZ=ON -DORVANTA_TESTS=OFF
cmake --build "$build_dir" -j2 --target "${name}_fuzzer"

corpus="$build_dir/$name-corpus"
artifacts="$build_dir/$name-artifacts"
mkdir -p "$corpus" "$artifacts"
cd "$build_dir"
# The record's fuzzer writes a database for every input: on a file system in memory its syncs
# cost nothing.
if [ "$name" = progress ] && [ -d /dev/shm ]; then export TMPDIR=/dev/shm; fi
exec "./fuzz/${name}_fuzzer" "$corpus" "$kept" \
    -max_total_time="$seconds" -jobs=1 -workers=1 -artifact_prefix="$artifacts/" \
    -max_len=65536 -rss_limit_mb=4096
