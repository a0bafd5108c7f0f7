# Sourced by the scripts that time a benchmark program of ours beside libvips
# and ImageMagick on the same photo (imaging_compare.sh, viewer/edit_compare.sh):
#   compare_start BENCH_PROGRAM [GOOGLE-BENCHMARK-ARGS...]
# checks the tools, makes $work (removed on exit) and $photo, and runs our
# program, which writes the photo the other tools then read; after it,
# `ours NAME` gives a benchmark's median in milliseconds and `best_ms CMD...`
# the best of three wall-clock runs of a command. $convert is ImageMagick's.

compare_start() {
    local bench=$1
    shift
    [[ -x "$bench" ]] || { echo "missing $bench (cmake -DORVANTA_BENCH=ON; build ${bench##*/})" >&2; exit 1; }
    command -v vips >/dev/null || { echo "vips missing (apt-get install libvips-tools)" >&2; exit 1; }
    convert=/usr/bin/convert
    [[ -x "$convert" ]] || { echo "convert missing (apt-get install imagemagick)" >&2; exit 1; }
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    photo="$work/photo.jpg"
    ORVANTA_BENCH_JPEG="$photo" "$bench" --benchmark_format=csv --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true "$@" 2>/dev/null >"$work/ours.csv"
}

ours() { # wall-clock milliseconds of the median of a benchmark
    awk -F, -v name="\"$1_median\"" '$1 == name { printf "%.1f", $3 }' "$work/ours.csv"
}

best_ms() { # best of three wall-clock runs of a command, in milliseconds
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        local ms=$(( (end - start) / 1000000 ))
        [[ -z "$best" || $ms -lt $best ]] && best=$ms
    done
    echo "$best"
}
