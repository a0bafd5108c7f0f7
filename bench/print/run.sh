#!/usr/bin/env bash
# Builds the print benchmark and runs it over 50 generated 12-megapixel
# JPEGs (kept in <build>/bench-data/print between runs): the print dialog's
# first preview page in the 4x6 layout and the whole job to a private PDF queue.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_BENCH=ON -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$build" --target orvanta_print_bench orvanta_bench_corpus orvanta_artwork >/dev/null
data="$build/bench-data/print"
"$build/bin/orvanta_bench_corpus" pictures "$data" 50 4000 3000 >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/orvanta_print_bench" "$data" 50
