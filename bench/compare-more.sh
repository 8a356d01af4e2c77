# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by bench/compare.sh for its set, batch, start and pdf comparisons: uses $mode, $runs,
# $magick, $pages, $build, $work, make_picture, median and $work/greys.png from there.

gm=$(command -v gm)
cores=$(nproc)
# Milliseconds from two $EPOCHREALTIME stamps (taken directly, so no process start counts).
elapsed_ms() { awk -v s="${1/,/.}" -v e="${2/,/.}" 'BEGIN { printf "%.3f", (e - s) * 1000 }'; }

ink_direct() { "$pages" convert "$1" "$2"; }
ink_dither() { "$pages" convert --dither "$1" "$2"; }
# The same chain in ImageMagick and GraphicsMagick: turn a landscape picture anticlockwise, fit on
# white 600 x 700 with box averaging, grey, map onto the 16 device greys (with or without
# Floyd-Steinberg), 4-bit palette BMP.
im_direct() {
  "$magick" "$1" -rotate '-90>' -scale 600x700 -background white -gravity center -extent 600x700 \
    -grayscale Rec601Luma +dither -remap "$work/greys.png" -type Palette -compress None BMP3:"$2"
}
im_dither() {
  "$magick" "$1" -rotate '-90>' -scale 600x700 -background white -gravity center -extent 600x700 \
    -grayscale Rec601Luma -dither FloydSteinberg -remap "$work/greys.png" -type Palette -compress None \
    BMP3:"$2"
}
gm_direct() {
  "$gm" convert "$1" -rotate '-90>' -scale 600x700 -background white -gravity center -extent 600x700 \
    -colorspace GRAY +dither -map "$work/greys.png" -type Palette BMP3:"$2"
}
gm_dither() {
  "$gm" convert "$1" -rotate '-90>' -scale 600x700 -background white -gravity center -extent 600x700 \
    -colorspace GRAY -dither -map "$work/greys.png" -type Palette BMP3:"$2"
}

make_screenshot() { # file seed
  "$magick" -size 1920x1080 xc:'#eef0f3' -fill '#2d5d9a' -draw 'rectangle 0,0 1919,56' \
    -fill white -draw 'rectangle 40,90 1300,1040' -fill '#d0d4da' -draw 'rectangle 1340,90 1880,1040' \
    \( -size 520x300 -seed "$2" plasma:fractal \) -geometry +1350+110 -composite \
    -fill '#202020' -font "$(fc-match -f '%{file}' sans)" -pointsize 15 \
    -draw "text 60,130 'Quarterly report $2: revenue, costs, margins and the outlook for next year'" \
    -draw "text 60,160 'The figures below are preliminary and may change before the final release.'" \
    -draw "text 60,190 'Section 1  Overview   Section 2  Details   Section 3  Appendix   Section 4'" \
    -alpha off -depth 8 "$1"
}

make_scan() { # file seed (grey text-like lines on paper, a little noise)
  local draw=()
  for y in $(seq 300 70 3200); do draw+=(-draw "rectangle 250,$y $((1800 + (y * $2) % 400)),$((y + 28))"); done
  "$magick" -size 2480x3508 xc:"#f4f2ee" -fill "#2a2a2a" "${draw[@]}" -attenuate 0.15 +noise Gaussian \
    -colorspace Gray -depth 8 -quality 85 "$1"
}

make_set() {
  set_dir=$work/set
  mkdir -p "$set_dir"
  for i in 1 2 3 4; do
    make_picture 4000 3000 "$set_dir/photo-l$i.jpg" $((10 + i))
    make_picture 3000 4000 "$set_dir/photo-p$i.jpg" $((20 + i))
    make_screenshot "$set_dir/screen$i.png" $((30 + i))
  done
  make_scan "$set_dir/scan1.jpg" 3
  make_scan "$set_dir/scan2.jpg" 5
  make_scan "$set_dir/scan3.png" 7
  make_scan "$set_dir/scan4.png" 11
  make_picture 600 700 "$set_dir/page1.png" 41
  make_picture 600 700 "$set_dir/page2.jpg" 42
}

# One paired run over the set: each file through each pipeline in turn; prints the totals (ms)
# of the six pipelines on one line.
set_run() {
  local totals=(0 0 0 0 0 0) i start end
  local pipelines=(ink_direct im_direct gm_direct ink_dither im_dither gm_dither)
  for file in "$set_dir"/*; do
    for i in 0 1 2 3 4 5; do
      start=$EPOCHREALTIME
      "${pipelines[$i]}" "$file" "$work/out.bmp" >/dev/null 2>&1 || { echo "${pipelines[$i]} failed on $file" >&2; exit 1; }
      end=$EPOCHREALTIME
      totals[$i]=$(awk -v a="${totals[$i]}" -v t="$(elapsed_ms "$start" "$end")" 'BEGIN { printf "%.1f", a + t }')
    done
  done
  echo "${totals[*]}"
}

if [ "$mode" = set ]; then
  make_set
  set_run >/dev/null # warm the page cache and check every pipeline
  : >"$work/set-runs"
  for _ in $(seq "$runs"); do set_run >>"$work/set-runs"; done
  col() { awk -v c="$1" '{ print $c }' "$work/set-runs" | median; }
  ratio() { awk -v a="$1" -v b="$2" '{ print $b / $a }' "$work/set-runs" | median; }
  echo "| 18 pictures, one process a file | inkferry-pages | ImageMagick $("$magick" -version | awk 'NR == 1 { print $3 }') | GraphicsMagick $("$gm" version | awk 'NR == 1 { print $2 }') | ImageMagick / inkferry | GraphicsMagick / inkferry |"
  echo "|---|---:|---:|---:|---:|---:|"
  printf '| direct | %.0f ms (%.0f ms a page) | %.0f ms | %.0f ms | %.1f x | %.1f x |\n' \
    "$(col 1)" "$(awk -v t="$(col 1)" 'BEGIN { print t / 18 }')" "$(col 2)" "$(col 3)" "$(ratio 1 2)" "$(ratio 1 3)"
  printf '| dithered | %.0f ms (%.0f ms a page) | %.0f ms | %.0f ms | %.1f x | %.1f x |\n' \
    "$(col 4)" "$(awk -v t="$(col 4)" 'BEGIN { print t / 18 }')" "$(col 5)" "$(col 6)" "$(ratio 4 5)" "$(ratio 4 6)"
  echo
  echo "Totals for the whole set, medians of $runs paired runs (ratios: medians of the runs' ratios), on $cores cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs))."
  exit 0
fi

if [ "$mode" = start ]; then
  "$magick" -size 1x1 xc:gray "$work/one.png"
  # Paired: each run times every command once, in turn. A page is written to a new name (the
  # common case) and over the one page written before (as a script run again does).
  # The options file as the settings dialog saves its defaults, in a home of its own: it leaves
  # pictures as the page rule makes them.
  options_home=$work/options-home
  mkdir -p "$options_home/config/Vellumo"
  printf '%s\n' '[processing]' aozora=off autolevel=false chapter-breaks=true contrast=0 crop=off \
    crop-strength=1 gamma=1 kernel=fs order=ltr reflow=false ruby=keep serpentine=false spreads=turn \
    strips=false vertical=false >"$options_home/config/Vellumo/inkferry.conf"
  commands=(version new existing options gm)
  run_one() { # command run -> the command's time in ms
    local start end
    case $1 in
      version) start=$EPOCHREALTIME; "$pages" --version >/dev/null 2>&1; end=$EPOCHREALTIME ;;
      new) start=$EPOCHREALTIME; "$pages" convert "$work/one.png" "$work/new-$2.bmp" >/dev/null 2>&1; end=$EPOCHREALTIME ;;
      existing) start=$EPOCHREALTIME; "$pages" convert "$work/one.png" "$work/one.bmp" >/dev/null 2>&1; end=$EPOCHREALTIME ;;
      options) start=$EPOCHREALTIME; HOME=$options_home XDG_CONFIG_HOME=$options_home/config "$pages" convert "$work/one.png" "$work/options-$2.bmp" >/dev/null 2>&1; end=$EPOCHREALTIME ;;
      gm) start=$EPOCHREALTIME; gm convert "$work/one.png" "BMP3:$work/gm.bmp" >/dev/null 2>&1; end=$EPOCHREALTIME ;;
    esac
    elapsed_ms "$start" "$end"
  }
  run_one existing 0 >/dev/null
  declare -A samples
  for i in $(seq "$runs"); do
    for c in "${commands[@]}"; do samples[$c]+="$(run_one "$c" "$i") "; done
  done
  med() { printf '%s\n' ${samples[$1]} | median; }
  gm_ms=$(med gm)
  echo "| start-up | inkferry-pages | gm convert / inkferry |"
  echo "|---|---:|---:|"
  printf '| --version | %.1f ms | |\n' "$(med version)"
  for c in new existing options; do
    label="convert of a 1 x 1 PNG to a new page"
    [ "$c" = existing ] && label="convert of a 1 x 1 PNG over an existing page"
    [ "$c" = options ] && label="convert of a 1 x 1 PNG to a new page, with an options file of defaults"
    awk -v l="$label" -v a="$(med "$c")" -v g="$gm_ms" 'BEGIN { printf "| %s | %.1f ms | %.2f x |\n", l, a, g / a }'
  done
  printf '| gm convert of the same PNG to a BMP | %.1f ms | |\n' "$gm_ms"
  echo
  echo "Medians of $runs paired runs, whole processes, on $(nproc) cores."
  exit 0
fi

if [ "$mode" = pdf ]; then
  "$build/bench/make_text_pdf" "$work/text.pdf" 100
  pdf=$work/text.pdf
  # The peers' chain: poppler's own tool draws each page in grey with its longer side 700, then
  # GraphicsMagick puts it on the white 600 x 700 page and reduces it to 16 greys (its mogrify
  # fails on -map, so the greys are its own 16, not the device's).
  gm_pages() { # files...
    "$gm" mogrify -format bmp -rotate '-90>' -scale 600x700 -background white -gravity center \
      -extent 600x700 -colorspace GRAY +dither -colors 16 -type Palette "$@"
  }
  peer_serial() {
    rm -rf "$work/p" && mkdir -p "$work/p"
    pdftoppm -gray -scale-to 700 "$pdf" "$work/p/page" && gm_pages "$work/p"/page*.pgm
  }
  peer_split() { # the page ranges of a shell script that uses every core; [threads] for gm
    rm -rf "$work/p" && mkdir -p "$work/p"
    local i first last
    for i in $(seq 0 $((cores - 1))); do
      first=$((i * 100 / cores + 1)) last=$(((i + 1) * 100 / cores))
      [ "$first" -le "$last" ] || continue
      { pdftoppm -gray -scale-to 700 -f "$first" -l "$last" "$pdf" "$work/p/r$i" &&
        OMP_NUM_THREADS=${1:-$cores} gm_pages "$work/p/r$i"*.pgm; } &
    done
    wait
  }
  # GraphicsMagick's OpenMP starts a thread a core in every range unless told otherwise.
  peer_split_one() { peer_split 1; }
  # As a script would loop over the drawn pages: one gm convert a page, one after another.
  peer_each() {
    rm -rf "$work/p" && mkdir -p "$work/p"
    pdftoppm -gray -scale-to 700 "$pdf" "$work/p/page" || return 1
    local f
    for f in "$work/p"/page*.pgm; do
      "$gm" convert "$f" -rotate '-90>' -scale 600x700 -background white -gravity center \
        -extent 600x700 -colorspace GRAY +dither -colors 16 -type Palette "${f%.pgm}.bmp" || return 1
    done
  }
  ink_trimmed() { rm -rf "$work/w"; "$pages" add --work "$work/w" "$pdf"; }
  ink_whole() { rm -rf "$work/w"; "$pages" add --keep-margins --work "$work/w" "$pdf"; }
  commands=(ink_trimmed ink_whole peer_serial peer_split peer_split_one peer_each)
  for c in "${commands[@]}"; do "$c" >/dev/null 2>&1 || { echo "$c failed" >&2; exit 1; }; done
  [ "$(ls "$work/w" | wc -l)" = 100 ] || { echo "add did not write 100 pages" >&2; exit 1; }
  declare -A samples
  for _ in $(seq "$runs"); do
    for c in "${commands[@]}"; do
      start=$EPOCHREALTIME
      "$c" >/dev/null 2>&1
      end=$EPOCHREALTIME
      samples[$c]+="$(elapsed_ms "$start" "$end") "
    done
  done
  med() { printf '%s\n' ${samples[$1]} | median; }
  serial=$(med peer_serial) split=$(med peer_split) each=$(med peer_each)
  echo "| 100-page text PDF to pages | time | pdftoppm + gm mogrify serial / inkferry | split in $cores ranges / inkferry | gm convert a page at a time / inkferry |"
  echo "|---|---:|---:|---:|---:|"
  for c in ink_trimmed ink_whole; do
    label="inkferry-pages add, $cores cores"
    [ "$c" = ink_whole ] && label="$label, --keep-margins"
    awk -v l="$label" -v a="$(med "$c")" -v s="$serial" -v p="$split" -v e="$each" \
      'BEGIN { printf "| %s | %.2f s | %.1f x | %.1f x | %.1f x |\n", l, a / 1000, s / a, p / a, e / a }'
  done
  printf '| pdftoppm -gray -scale-to 700 + gm mogrify, serial | %.2f s | | | |\n' "$(awk -v a="$serial" 'BEGIN { print a / 1000 }')"
  printf '| the same in %d page ranges at once | %.2f s | | | |\n' "$cores" "$(awk -v a="$split" 'BEGIN { print a / 1000 }')"
  printf '| the same, GraphicsMagick on one thread a range | %.2f s | | | |\n' "$(awk -v a="$(med peer_split_one)" 'BEGIN { print a / 1000 }')"
  printf '| pdftoppm, then gm convert a page at a time, serial | %.2f s | | | |\n' "$(awk -v a="$each" 'BEGIN { print a / 1000 }')"
  echo
  echo "Medians of $runs paired runs, whole processes, on $cores cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)); load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
  exit 0
fi

# batch: 100 photos of 4000 x 3000 (ten distinct pictures, each under ten names).
photos=$work/photos
mkdir -p "$photos"
for i in $(seq 0 9); do make_picture 4000 3000 "$photos/base$i.jpg" $((50 + i)); done
for n in $(seq -w 0 99); do cp "$photos/base$((10#$n % 10)).jpg" "$photos/photo$n.jpg"; done
rm -f "$photos"/base*.jpg
cat "$photos"/*.jpg >/dev/null

# Each command below runs under /usr/bin/time as a process of its own; the peak is the largest
# resident size of any one process it ran (for the other tools: of one of their processes).
add_once() { # [taskset cores] add arguments...
  rm -rf "$work/w"
  "$@" --work "$work/w" "$photos"/*.jpg
}
each_file() { # parallelism pipeline
  rm -rf "$work/o" && mkdir -p "$work/o"
  ls "$photos"/*.jpg | xargs -P "$1" -n 1 bash -c "$2"' "$0" "$work/o/$(basename "$0").bmp"'
}
run_ink_all() { add_once "$pages" add; }
run_ink_two() { add_once taskset -c 0,1 "$pages" add; }
run_ink_serial() { add_once "$pages" add --jobs 1; }
run_ink_serial_two() { add_once taskset -c 0,1 "$pages" add --jobs 1; }
run_old() { add_once "$OLD_PAGES" add; }
run_old_two() { add_once taskset -c 0,1 "$OLD_PAGES" add; }
run_im_all() { each_file "$cores" im_direct; }
run_im_two() { taskset -c 0,1 bash -c 'each_file 2 im_direct'; }
run_gm_all() { each_file "$cores" gm_direct; }
run_gm_two() { taskset -c 0,1 bash -c 'each_file 2 gm_direct'; }
export -f im_direct gm_direct add_once each_file run_ink_all run_ink_two run_ink_serial run_ink_serial_two \
  run_old run_old_two run_im_all run_im_two run_gm_all run_gm_two
export magick gm work pages photos cores OLD_PAGES

median_of() { # function -> "median-seconds peak-MB"
  local samples=() peak=0 start end
  for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/peak" bash -c "$1" >/dev/null 2>"$work/errors" ||
      { echo "$1 failed:" >&2; cat "$work/errors" >&2; }
    end=$EPOCHREALTIME
    samples+=("$(awk -v t="$(elapsed_ms "$start" "$end")" 'BEGIN { printf "%.3f", t / 1000 }')")
    peak=$(awk -v p="$peak" '{ m = $1 / 1024; print (m > p ? m : p) }' "$work/peak")
  done
  echo "$(printf '%s\n' "${samples[@]}" | median) $peak"
}

echo "| 100 photos of 4000 x 3000 JPEG, direct | $cores cores | peak memory | 2 cores (taskset -c 0,1) | peak memory |"
echo "|---|---:|---:|---:|---:|"
declare -A seconds
batch_row() { # name all-function two-function key
  local all two
  read -r all all_peak <<<"$(median_of "$2")"
  read -r two two_peak <<<"$(median_of "$3")"
  printf '| %s | %.2f s | %.0f MB | %.2f s | %.0f MB |\n' "$1" "$all" "$all_peak" "$two" "$two_peak"
  seconds[$4-all]=$all
  seconds[$4-two]=$two
}
batch_row "inkferry-pages add" run_ink_all run_ink_two ink
batch_row "inkferry-pages add --jobs 1" run_ink_serial run_ink_serial_two serial
base=serial
if [ -n "${OLD_PAGES:-}" ]; then
  batch_row "older build's add" run_old run_old_two old
  base=old
fi
batch_row "ImageMagick, a process a file, as many at once as cores" run_im_all run_im_two im
batch_row "GraphicsMagick, a process a file, as many at once as cores" run_gm_all run_gm_two gm
echo
awk -v b="$base" -v a="${seconds[$base-all]}" -v i="${seconds[ink-all]}" -v c="${seconds[$base-two]}" \
  -v d="${seconds[ink-two]}" -v e="${seconds[im-all]}" -v f="${seconds[gm-all]}" -v g="${seconds[im-two]}" \
  -v h="${seconds[gm-two]}" \
  'BEGIN { printf "add against %s: %.1f x on all cores, %.1f x on 2; against ImageMagick %.1f x / %.1f x, GraphicsMagick %.1f x / %.1f x (all cores / 2 cores).\n", (b == "old" ? "the older build" : "add --jobs 1"), a / i, c / d, e / i, g / d, f / i, h / d }'

# Text in a batch: one text of about 300 pages among the photos' neighbours.
awk 'BEGIN { for (i = 0; i < 15000; i++) printf "Line %d of the text, long enough to fill a good part of the row.\\n", i }' >"$work/long.txt"
rm -rf "$work/w"
start=$EPOCHREALTIME
"$pages" add --work "$work/w" "$work/long.txt" >"$work/text-pages"
end=$EPOCHREALTIME
text_pages=$(wc -l <"$work/text-pages")
awk -v n="$text_pages" -v t="$(elapsed_ms "$start" "$end")" 'BEGIN { printf "Text in a batch: %d pages in %.2f s, %.0f pages a second (whole process).\n", n, t / 1000, n / (t / 1000) }'
echo "Medians of $runs runs each, whole processes, on $cores cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs))."
