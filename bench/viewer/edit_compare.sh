#!/usr/bin/env bash
# Times the edit tools against libvips (vips) and ImageMagick (convert) on
# the same 4000 x 3000 JPEG, in one run, and prints the ratios (reference
# time / our time: above 1 means we are faster). Then the undo history's
# memory for fifteen edits of a 24-MP picture.
#
#   bench/viewer/edit_compare.sh [build-dir]     (configured with -DORVANTA_BENCH=ON)
#
# Our figures are in-process (Google Benchmark, wall-clock time of the step
# alone; rotate, crop and the filters work on a fresh copy as the viewer
# does, and that copy's time is taken off). The reference tools run as
# commands; their operation time is the command's time less the time of
# the same command that only decodes, the best of three runs each.
set -euo pipefail

build=${1:-build-bench}
source "$(dirname "${BASH_SOURCE[0]}")/../compare_common.sh"
bench="$build/bin/orvanta_edit_bench"
compare_start "$bench" --benchmark_filter='BM_[^H]'
copy=$(ours BM_Copy)
edit() { # a step on a copy, less the copy
    awk -v t="$(ours "$1")" -v c="$copy" 'BEGIN { printf "%.1f", t - c }'
}

printf '3 3 7 0\n-1 -1 -1\n-1 15 -1\n-1 -1 -1\n' >"$work/sharpen.mat"
vips_copy=$(best_ms vips copy "$photo" "$work/out.v")
vips_rotate=$(( $(best_ms vips rot "$photo" "$work/out.v" d90) - vips_copy ))
vips_crop=$(( $(best_ms vips crop "$photo" "$work/out.v" 500 400 3000 2200) - vips_copy ))
vips_blur=$(( $(best_ms vips gaussblur "$photo" "$work/out.v" 2.75) - vips_copy ))
vips_sharpen=$(( $(best_ms vips conv "$photo" "$work/out.v" "$work/sharpen.mat" --precision integer) - vips_copy ))
vips_light=$(( $(best_ms vips linear "$photo" "$work/out.v" 1.2 30 --uchar) - vips_copy ))
vips_save=$(( $(best_ms vips copy "$photo" "$work/out.jpg[Q=90]") - vips_copy ))
im_decode=$(best_ms "$convert" "$photo" null:)
im_rotate=$(( $(best_ms "$convert" "$photo" -rotate 90 null:) - im_decode ))
im_crop=$(( $(best_ms "$convert" "$photo" -crop 3000x2200+500+400 null:) - im_decode ))
im_blur=$(( $(best_ms "$convert" "$photo" -blur 0x2.75 null:) - im_decode ))
im_sharpen=$(( $(best_ms "$convert" "$photo" -convolve "-1,-1,-1,-1,15,-1,-1,-1,-1" null:) - im_decode ))
im_light=$(( $(best_ms "$convert" "$photo" -brightness-contrast 15x20 null:) - im_decode ))
im_save=$(( $(best_ms "$convert" "$photo" -quality 90 "$work/out-im.jpg") - im_decode ))

printf '%-36s %9s %9s %9s %10s %8s\n' operation "ours ms" "vips ms" "IM ms" vips/ours IM/ours
row() {
    awk -v n="$1" -v o="$2" -v v="$3" -v m="$4" \
        'BEGIN { printf "%-36s %9.1f %9.1f %9.1f %10.2f %8.2f\n", n, o, v, m, v / o, m / o }'
}
row "rotate 90 (a copy)" "$(edit BM_RotateRight)" "$vips_rotate" "$im_rotate"
row "crop to 3000x2200 (a copy)" "$(edit BM_Crop)" "$vips_crop" "$im_crop"
row "blur radius 5 (sigma 2.75)" "$(edit BM_Blur5)" "$vips_blur" "$im_blur"
row "sharpen (3x3 kernel, one pass)" "$(edit BM_Sharpen)" "$vips_sharpen" "$im_sharpen"
row "brightness and contrast" "$(edit BM_Light)" "$vips_light" "$im_light"
row "save as JPEG q90 (metadata, synced)" "$(ours BM_SaveJpeg)" "$vips_save" "$im_save"
echo "copy of the 12-MP picture before each edit: $copy ms"
echo
echo "undo history, fifteen edits of a 24-MP picture and back:"
"$bench" --benchmark_filter=BM_History24MP 2>/dev/null | grep -E "BM_History" || true
echo "load average during the run: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
