#!/usr/bin/env bash
# Batch resize of 200 camera-sized JPEGs (12 MP, made by the corpus tool and
# kept between runs) to 800-pixel JPEG copies at quality 95, side by side in
# one run with vipsthumbnail -s 800 and ImageMagick's mogrify -resize
# 800x800 on the same files. Prints wall and CPU seconds, the ratio of each
# tool's wall time to ours (above 1: we are faster) and the load average.
#   bench/batch/run.sh [COUNT]
# Needs libvips-tools and imagemagick. Never part of the test run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
count=${1:-200}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_BENCH=ON -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$build" --target orvanta_resize_bench orvanta_bench_corpus >/dev/null
corpus=$build/bench-data/big
"$build/bin/orvanta_bench_corpus" pictures "$corpus" "$count" 4000 3000

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-resize-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Our copies go beside the files, so we work on links to the corpus.
mkdir -p "$work/ours" "$work/vips" "$work/im"
sources=()
for f in $(ls "$corpus"/*.JPG | head -n "$count"); do
    ln -s "$f" "$work/ours/$(basename "$f")"
    sources+=("$f")
done

# timed LABEL CMD...: records "wall user sys" in $work/LABEL.
timed() {
    local label=$1; shift
    /usr/bin/time -f "%e %U %S" -o "$work/t-$label" "$@" >/dev/null 2>"$work/t-$label.err" ||
        { echo "failed: $label ($1)" >&2; cat "$work/t-$label.err" >&2; exit 1; }
}
wall() { cut -d' ' -f1 "$work/t-$1"; }
cpu() { awk '{ printf "%.2f", $2 + $3 }' "$work/t-$1"; }

# Warm the page cache once so that no tool pays for the first read.
cat "${sources[@]}" >/dev/null
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
timed ours "$build/bin/orvanta_resize_bench" 800 "$work/ours"/*.JPG
timed vips vipsthumbnail -s 800 -o "$work/vips/%s.jpg[Q=95]" "${sources[@]}"
timed im mogrify -path "$work/im" -quality 95 -resize 800x800 "${sources[@]}"
timed ours1 "$build/bin/orvanta_resize_bench" 800 --threads 1 "$work/ours"/*.JPG
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == 0) a = 0.01; printf "%.2f", b / a }'; }
echo
echo "Machine: $(nproc) cores, load average $load_before before, $load_after after"
printf '%-46s %9s %9s %14s\n' "resize $count x 12 MP to 800 px, quality 95" "wall (s)" "CPU (s)" "ratio to ours"
printf '%-46s %9s %9s %14s\n' "Orvanta batch resize (every core)" "$(wall ours)" "$(cpu ours)" "1.00"
printf '%-46s %9s %9s %14s\n' "vipsthumbnail -s 800" "$(wall vips)" "$(cpu vips)" "$(ratio "$(wall ours)" "$(wall vips)")"
printf '%-46s %9s %9s %14s\n' "mogrify -resize 800x800" "$(wall im)" "$(cpu im)" "$(ratio "$(wall ours)" "$(wall im)")"
printf '%-46s %9s %9s %14s\n' "Orvanta batch resize (one thread)" "$(wall ours1)" "$(cpu ours1)" "$(ratio "$(wall ours)" "$(wall ours1)")"
echo "copies: ours $(ls "$work/ours"/*_resized.jpg | wc -l), vips $(ls "$work/vips" | wc -l), ImageMagick $(ls "$work/im" | wc -l)"
