#!/usr/bin/env bash
# Builds the traverse-file fuzzer with clang and runs it for the given number of seconds:
#   scripts/fuzz.sh SECONDS [extra libFuzzer options...]
# The seed corpus (valid current and old traverse files) is written fresh on every run; what the
# fuzzer finds goes to build-fuzz/fuzz-corpus, crashing inputs to build-fuzz/fuzz-artifacts.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:?usage: scripts/fuzz.sh SECONDS [libFuzzer options...]}"
shift

build="${QUANDRELITE_FUZZ_BUILD_DIR:-$here/build-fuzz}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUANDRELITE_GUI=OFF -DQUANDRELITE_FUZZ=ON -DQUANDRELITE_TESTS=OFF -DQUANDRELITE_BENCH=OFF
fi
cmake --build "$build" --target fuzz_loadfile fuzz_make_seeds --parallel "$(nproc)"

seeds="$build/fuzz-seeds"
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$artifacts"
"$build/fuzz/fuzz_make_seeds" "$seeds"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/quandrelite-fuzz.XXXXXX")"
[[ -d /dev/shm && -w /dev/shm ]] && tmp="$(mktemp -d /dev/shm/quandrelite-fuzz.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
export QUANDRELITE_FUZZ_TMP="$tmp"

"$build/fuzz/fuzz_loadfile" "$corpus" "$seeds" \
  -max_total_time="$seconds" -max_len=24000 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@"
