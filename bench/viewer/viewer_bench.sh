#!/usr/bin/env bash
# The viewer's figures, with the machine's load beside them:
#   1. open to the first fitted frame for a 24-MP JPEG, beside reading and
#      decoding the same file at full size with libjpeg-turbo alone;
#   2. the step to the next (prefetched) photo, 24-MP and 12-MP;
#   3. resident memory while stepping through 200 photos of 12 MP.
#   bench/viewer/viewer_bench.sh [DATA_DIR] [RUNS]
# The corpus is the suite's (bench/suite.sh: 200 photos of 4000 x 3000) and
# five of 6000 x 4000; it is kept between runs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
data=${1:-$build/bench-data}
runs=${2:-5}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_BENCH=ON \
    -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$build" --target orvanta_bench_corpus orvanta_viewer_bench >/dev/null

echo "Making the corpus in $data (kept between runs)..." >&2
"$build/bin/orvanta_bench_corpus" pictures "$data/big" 200 4000 3000
"$build/bin/orvanta_bench_corpus" pictures "$data/huge" 5 6000 4000

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-viewer-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
mkdir -p "$HOME" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"

"$build/bin/orvanta_viewer_bench" "$data/huge" "$data/big" "$runs"
