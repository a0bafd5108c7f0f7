#!/usr/bin/env bash
# Importing N photos of 12 MP from a tmpfs "card" into a folder: the copy
# job the acquire wizard runs (copy, thumbnails, catalogue rows) against
# `cp -r` of the same files followed by `orvanta-cli index` of the copy.
# Usage: bench/import/run.sh BUILD_DIR [N]   (BUILD_DIR configured with
# -DORVANTA_BENCH=ON; the card lives in /dev/shm, the destinations on /tmp.)
set -euo pipefail
build=$(cd "$1" && pwd)
count=${2:-500}
work=$(mktemp -d /tmp/orvanta-import-bench-XXXXXX)
card=$(mktemp -d /dev/shm/orvanta-import-card-XXXXXX)
trap 'rm -rf "$work" "$card"' EXIT
mkdir -p "$card/DCIM/100TEST"
# N different JPEGs of 4000 x 3000, as a camera's card holds.
"$build/bin/orvanta_bench_corpus" pictures "$card/DCIM/100TEST" "$count" 4000 3000 > /dev/null
echo "card: $count photos, $(du -sh "$card" | cut -f1); load: $(cut -d' ' -f1-3 /proc/loadavg)"

mkdir -p "$work/a/home" "$work/a/dest" "$work/b/home"
export XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_CACHE_HOME=
sync
echo "== the acquire wizard's copy job"
/usr/bin/time -f "wall %e s, user %U s, sys %S s" env HOME="$work/a/home" \
    "$build/bin/orvanta_import_bench" "$work/a/dest" "$card"/DCIM/100TEST/*
echo "== cp -r, then orvanta-cli index"
/usr/bin/time -f "cp: wall %e s, user %U s, sys %S s" cp -r "$card/DCIM/100TEST" "$work/b/dest"
/usr/bin/time -f "index: wall %e s, user %U s, sys %S s" env HOME="$work/b/home" \
    "$build/bin/orvanta-cli" index "$work/b/dest" > /dev/null
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
