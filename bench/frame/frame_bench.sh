#!/usr/bin/env bash
# The main window's two figures, with the machine's load beside them:
#   1. start-up to the first painted frame with a catalogue of 100,000 assets
#      (the program itself, --exit-after-first-paint, 5 runs);
#   2. navigation to a cached folder of 2,000 photos until every visible cell
#      shows its thumbnail (orvanta_frame_bench, 5 runs).
#   bench/frame/frame_bench.sh [DATA_DIR]
# The corpus is the suite's (bench/suite.sh) and is kept between runs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
data=${1:-$build/bench-data}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_BENCH=ON \
    -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$build" --target orvanta orvanta_bench_corpus orvanta_frame_bench >/dev/null

echo "Making the corpus in $data (kept between runs)..." >&2
"$build/bin/orvanta_bench_corpus" catalogue "$data/catalogue" 100000
"$build/bin/orvanta_bench_corpus" pictures "$data/small" 2000 640 480

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-frame-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# An account whose catalogue holds the 100,000 assets and whose last
# location is one of the corpus's folders; no network (closed port).
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
export XDG_RUNTIME_DIR="$work/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME/.local/share/Orvanta/Thumbs" "$HOME/.config/Orvanta"
cp "$data/catalogue/db.db3" "$HOME/.local/share/Orvanta/db.db3"
cat >"$HOME/.config/Orvanta/Orvanta.conf" <<CONF
FirstRunURL=1
HasRun=1
ShowAquire=0
StaticHost=127.0.0.1:9
UpdateURL=http://127.0.0.1:9/update.xml
LastNavLocation=$data/catalogue/photos/500/
LastNavType=0
CONF
printf 'UPDATE_YEAR=%s\nUPDATE_MONTH=%s\nUPDATE_DAY=%s\nUPDATE_HOUR=%s\n' \
    "$(date +%Y)" "$(date +%-m)" "$(date +%-d)" "$(date +%-H)" >"$HOME/.config/Orvanta/orvanta.INI"

results=()
for run in 1 2 3 4 5; do
    start=$(date +%s%N)
    out=$(QT_QPA_PLATFORM=offscreen "$build/bin/orvanta" --exit-after-first-paint 2>/dev/null)
    end=$(date +%s%N)
    inside=$(sed -n 's/^first-paint-ms //p' <<<"$out")
    results+=("$inside")
    echo "  start-up run $run: first frame painted ${inside} ms after main(), process ran $(((end - start) / 1000000)) ms in all"
done
median=$(printf '%s\n' "${results[@]}" | sort -n | sed -n 3p)
echo "start-up to the first painted frame with 100,000 assets: median ${median} ms"

"$build/bin/orvanta_frame_bench" "$data/small" 5
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
