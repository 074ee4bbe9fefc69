#!/bin/sh
# Builds the readers' fuzz targets with clang in their own build directory
# and runs the configuration reader's for the given number of seconds
# (default 60), then the nodelist reader's for a quarter of that (at least 10).
#   tests/fuzz/run_fuzz.sh [seconds]
# KELPSET_FUZZ_BUILD names the build directory (default build-fuzz).
set -eu
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
build=${KELPSET_FUZZ_BUILD:-$src/build-fuzz}

cmake -S "$src" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELPSET_FUZZ=ON -DKELPSET_BENCH=OFF >/dev/null
cmake --build "$build" --target read_cfg_fuzz nodelist_fuzz -j"$(nproc)"

corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cd "$build"
"$build/tests/fuzz/read_cfg_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -dict="$here/kelpmail.dict" "$corpus" "$here/seeds"

nodelist_seconds=$((seconds / 4))
[ "$nodelist_seconds" -ge 10 ] || nodelist_seconds=10
nodelist_corpus="$build/fuzz-corpus-nodelist"
mkdir -p "$nodelist_corpus"
exec "$build/tests/fuzz/nodelist_fuzz" -max_total_time="$nodelist_seconds" -max_len=4096 -print_final_stats=1 \
  -dict="$here/nodelist.dict" "$nodelist_corpus" "$src/tests/data"
