#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds each, one after
# the other, on its seed corpus, and prints each one's executions and
# executions per second. A fault's input is left as crash-*, leak-*, oom-*
# or timeout-* in the build folder; the script goes on with the next target
# and fails at the end. FUZZ_TARGETS="bmp gif" runs only those.
#   fuzz/run-all.sh SECONDS [BUILD-FOLDER]
set -euo pipefail
seconds=${1:?usage: run-all.sh SECONDS [BUILD-FOLDER]}
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../../build-fuzz}
bin=$build/bin
corpus=$build/fuzz-corpus
export LSAN_OPTIONS="suppressions=$here/imaging/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
[[ -d $corpus/detect ]] || "$here/imaging/make-corpus.sh" "$corpus" "$bin/fuzz_imaging_corpus"
# The metadata read starts from the seeds of every format (those it hands to
# the library and those it must not); the shared EXIF samples, where they
# are, are read in place as more seeds.
if [[ ! -d $corpus/metadata ]]; then
    mkdir -p "$corpus/metadata"
    cp "$corpus"/detect/* "$corpus/metadata/"
fi
samples=$here/../../shared/testdata/exif
faults=0
for target in "$bin"/fuzz_imaging_* "$bin"/fuzz_files_* "$bin"/fuzz_online_*; do
    [[ -x $target ]] || continue
    name=${target##*/fuzz_}
    name=${name#imaging_}
    name=${name#files_}
    [[ $name == corpus ]] && continue
    [[ -z ${FUZZ_TARGETS:-} || " $FUZZ_TARGETS " == *" $name "* ]] || continue
    mkdir -p "$corpus/$name"
    seeds=()
    [[ $name == metadata && -d $samples ]] && seeds=("$samples")
    # Targets with seeds of their own in fuzz/corpus (online_response: online-response).
    [[ -d $here/corpus/${name//_/-} ]] && seeds+=("$here/corpus/${name//_/-}")
    echo "== $name"
    log=$build/fuzz-$name.log
    status=0
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$build/" "$corpus/$name" "${seeds[@]}" >"$log" 2>&1 || status=$?
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)|ERROR|SUMMARY|Test unit written" "$log" || true
    if ((status != 0)); then
        echo "$name: fault found (see $log)"
        faults=$((faults + 1))
    fi
done
((faults == 0))
