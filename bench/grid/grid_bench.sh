#!/usr/bin/env bash
# The thumbnail grid's figures, with the machine's load beside them:
#   1. orvanta_grid_bench: the grid shown after "listing ready" for 10,000
#      and 100,000 entries, a scroll repaint (95th percentile), the view's
#      memory per entry, wheel and key-repeat floods against display frames;
#   2. orvanta_frame_bench: the first screen of a cached folder fully drawn
#      (navigation until every visible cell shows its thumbnail).
#   bench/grid/grid_bench.sh [DATA_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
data=${1:-$build/bench-data}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_BENCH=ON \
    -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$build" --target orvanta_grid_bench orvanta_frame_bench orvanta_bench_corpus \
    >/dev/null

"$build/bin/orvanta_grid_bench"
echo "Making the corpus in $data (kept between runs)..." >&2
"$build/bin/orvanta_bench_corpus" pictures "$data/grid" 600 640 480
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bin/orvanta_frame_bench" "$data/grid" 5
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
