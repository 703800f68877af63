#!/usr/bin/env bash
# Builds a fuzzer with clang and runs it for the given number of seconds:
#   scripts/fuzz.sh SECONDS [extra libFuzzer options...]
# QUANDRELITE_FUZZ_TARGET picks the fuzzer: loadfile (traverse files, the default) or dxfreader
# (drawing files). The seed corpus is written fresh on every run (traverse files; for drawings,
# the writer tests' drawings, the files of fuzz/dxf_corpus and, with ezdxf installed, ezdxf's
# files); what the fuzzer finds goes to build-fuzz/<target>-corpus, crashing inputs to
# build-fuzz/<target>-artifacts.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:?usage: scripts/fuzz.sh SECONDS [libFuzzer options...]}"
shift
target="${QUANDRELITE_FUZZ_TARGET:-loadfile}"

build="${QUANDRELITE_FUZZ_BUILD_DIR:-$here/build-fuzz}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUANDRELITE_GUI=OFF -DQUANDRELITE_FUZZ=ON -DQUANDRELITE_TESTS=OFF -DQUANDRELITE_BENCH=OFF
fi

seeds="$build/$target-seeds"
corpus="$build/$target-corpus"
artifacts="$build/$target-artifacts"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$artifacts"
case "$target" in
  loadfile)
    cmake --build "$build" --target fuzz_loadfile fuzz_make_seeds --parallel "$(nproc)"
    "$build/fuzz/fuzz_make_seeds" "$seeds"
    max_len=24000
    ;;
  dxfreader)
    cmake --build "$build" --target fuzz_dxfreader fuzz_make_dxf_seeds --parallel "$(nproc)"
    "$build/fuzz/fuzz_make_dxf_seeds" "$seeds"
    cp "$here"/fuzz/dxf_corpus/* "$seeds"/ 2>/dev/null || true
    if /usr/bin/python3 -c 'import ezdxf' 2>/dev/null; then
      HOME="$seeds" timeout 300 /usr/bin/python3 "$here/tests/drawing/ezdxf_samples.py" "$seeds" >/dev/null
      rm -rf "$seeds/.cache" "$seeds/.config"
    fi
    max_len=65536
    ;;
  *)
    echo "unknown fuzz target: $target" >&2
    exit 2
    ;;
esac

tmp="$(mktemp -d "${TMPDIR:-/tmp}/quandrelite-fuzz.XXXXXX")"
[[ -d /dev/shm && -w /dev/shm ]] && tmp="$(mktemp -d /dev/shm/quandrelite-fuzz.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
export QUANDRELITE_FUZZ_TMP="$tmp"

# With -jobs, libFuzzer writes its job logs into the current folder.
cd "$build"
"$build/fuzz/fuzz_$target" "$corpus" "$seeds" \
  -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@"
