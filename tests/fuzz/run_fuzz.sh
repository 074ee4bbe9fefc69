#!/bin/sh
# Builds the reader's fuzz target with clang in its own build directory and
# runs it for the given number of seconds (default 60).
#   tests/fuzz/run_fuzz.sh [seconds]
# KELPSET_FUZZ_BUILD names the build directory (default build-fuzz).
set -eu
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
build=${KELPSET_FUZZ_BUILD:-$src/build-fuzz}

cmake -S "$src" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELPSET_FUZZ=ON -DKELPSET_BENCH=OFF >/dev/null
cmake --build "$build" --target read_cfg_fuzz -j"$(nproc)"

corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cd "$build"
exec "$build/tests/fuzz/read_cfg_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -dict="$here/kelpmail.dict" "$corpus" "$here/seeds"
