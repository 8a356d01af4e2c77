#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `inkferry-pages convert --dither` against the closest ImageMagick and libvips pipelines
# (turn a landscape picture anticlockwise, fit on white 600 x 700 with box averaging, Rec.601
# grey, 16 grey levels with Floyd-Steinberg, 4-bit BMP) on the same files, as whole processes.
# Prints a markdown table of medians and ratios.
#
#   bench/compare.sh [RUNS]        (default 7 runs of each; BUILD_DIR defaults to build)
#
# With a first argument it runs one of the larger comparisons instead, against ImageMagick's
# `convert` and GraphicsMagick's `gm convert` in the same sitting:
#   bench/compare.sh set [RUNS]    the fixed set of 18 pictures (8 photos of 4000 x 3000 and
#                                  3000 x 4000 JPEG, 4 screenshots 1920 x 1080 PNG, 4 A4 300 dpi
#                                  scans as JPEG and PNG, 2 pictures of 600 x 700), one process a
#                                  file as a script would run them, direct and dithered; medians of
#                                  the set's total over paired runs (default 3)
#   bench/compare.sh batch [RUNS]  100 photos taken in by one `add` on every core and on 2
#                                  (taskset -c 0,1), against `add --jobs 1`, OLD_PAGES add when set
#                                  (an older build), and the other tools one process a file run as
#                                  many at once as there are cores; peak memory; text pages a second
#   bench/compare.sh start [RUNS]  `inkferry-pages --version` and a convert of a 1 x 1 picture (to a
#                                  new page, over an existing one, and to a new page under an options
#                                  file of defaults) against `gm convert`
#   bench/compare.sh pdf [RUNS]    a 100-page text PDF (bench/make_text_pdf) to pages by one `add` on
#                                  every core, trimmed and with --keep-margins, against `pdftoppm -gray
#                                  -scale-to 700` + `gm mogrify` to the same BMP pages, serial and
#                                  split in as many page ranges as cores run at once, and a gm convert
#                                  a page, one after another, as a script's loop would; paired runs
set -euo pipefail
cd "$(dirname "$0")/.."
mode=files
case "${1:-}" in
  set | batch | start | pdf) mode=$1; shift ;;
esac
runs=${1:-7}
build=${BUILD_DIR:-build}

need=()
command -v convert-im6.q16 >/dev/null || need+=(imagemagick)
[ "$mode" != files ] || command -v vips >/dev/null || need+=(libvips-tools)
[ "$mode" = files ] || command -v gm >/dev/null || need+=(graphicsmagick)
[ "$mode" = files ] || command -v taskset >/dev/null || need+=(util-linux)
[ "$mode" != pdf ] || command -v pdftoppm >/dev/null || need+=(poppler-utils)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  # As scripts/install-deps does: sudo only when not already root.
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  echo "Installing: ${need[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi
# Named in full: another "convert" may come first on the PATH.
magick=$(command -v convert-im6.q16)

if [ ! -x "$build/inkferry-pages" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target inkferry-pages >/dev/null
fi
pages=$(realpath "$build/inkferry-pages")
if [ "$mode" = pdf ] && [ ! -x "$build/bench/make_text_pdf" ]; then
  cmake --build "$build" --target make_text_pdf >/dev/null
fi

work=$(mktemp -d /tmp/inkferry-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The inputs: photo-like pictures (smooth gradients, texture, hard edges), made once.
make_picture() { # width height file [seed]
  "$magick" -size "$1x$2" -seed "${4:-7}" plasma:fractal -blur 0x1 \
    \( -size "$1x$2" gradient:'#204080'-'#f0d090' \) -compose overlay -composite \
    -fill '#303030' -draw "rectangle $(($1 / 5)),$(($2 / 4)) $(($1 / 3)),$(($2 / 2))" \
    -alpha off -depth 8 -quality 90 "$3"
}
if [ "$mode" = files ]; then
  make_picture 600 700 "$work/page.png"
  make_picture 4000 3000 "$work/photo.jpg"
  make_picture 2480 3508 "$work/scan.png"

fi

# The sixteen device greys, 17 * i, as the palette Floyd-Steinberg maps onto.
palette_args=()
for i in $(seq 0 15); do palette_args+=("xc:gray($((17 * i)))"); done
"$magick" -size 1x1 "${palette_args[@]}" +append "$work/greys.png"

inkferry_pipeline() { # in out
  "$pages" convert --dither "$1" "$2"
}

magick_pipeline() { # in out
  "$magick" "$1" -rotate '-90>' -scale 600x700 -background white -gravity center -extent 600x700 \
    -grayscale Rec601Luma -dither FloydSteinberg -remap "$work/greys.png" -type Palette -compress None \
    BMP3:"$2"
}

# libvips has no BMP writer of its own and its command line runs one operation a process, so
# the chain passes .v files (memory-mapped, uncompressed) and ends in a 4-bit palette PNG with
# libimagequant's error diffusion, the nearest it offers.
vips_pipeline() { # in out
  local in=$1 out=$2 t=$work/vips
  local width height
  width=$(vipsheader -f width "$in")
  height=$(vipsheader -f height "$in")
  if [ "$width" -gt "$height" ]; then
    vips rot "$in" "$t-rot.v" d270
    in=$t-rot.v
    local swap=$width; width=$height; height=$swap
  fi
  local shrink
  shrink=$(awk -v w="$width" -v h="$height" 'BEGIN { s = w / 600; if (h / 700 > s) s = h / 700; print s }')
  vips shrink "$in" "$t-fit.v" "$shrink" "$shrink"
  vips gravity "$t-fit.v" "$t-page.v" centre 600 700 --extend background --background '255 255 255'
  vips colourspace "$t-page.v" "$t-grey.v" b-w
  vips pngsave "$t-grey.v" "${out%.bmp}.png" --palette --bitdepth 4 --dither 1 --effort 1
}

median() { sort -n | awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

time_pipeline() { # pipeline input -> median ms
  local samples=()
  rm -f "$work/warm.bmp" "$work/warm.png"
  # once to warm the page cache and to check that the pipeline works at all
  if ! "$1" "$2" "$work/warm.bmp" >/dev/null 2>"$work/errors" ||
     { [ ! -s "$work/warm.bmp" ] && [ ! -s "$work/warm.png" ]; }; then
    echo "$1 failed on $2:" >&2
    cat "$work/errors" >&2
    exit 1
  fi
  for _ in $(seq "$runs"); do
    local start=$EPOCHREALTIME
    "$1" "$2" "$work/out.bmp" >/dev/null 2>&1
    local end=$EPOCHREALTIME
    samples+=("$(awk -v a="${start/,/.}" -v b="${end/,/.}" 'BEGIN { printf "%.1f", (b - a) * 1000 }')")
  done
  printf '%s\n' "${samples[@]}" | median
}

if [ "$mode" = files ]; then
  echo "| input | inkferry-pages | ImageMagick $("$magick" -version | awk 'NR == 1 { print $3 }') | libvips $(vips --version | sed 's/^vips-//') | ImageMagick / inkferry | libvips / inkferry |"
  echo "|---|---:|---:|---:|---:|---:|"
  for input in "page.png:600 x 700 PNG" "photo.jpg:4000 x 3000 JPEG (12 MP, landscape)" "scan.png:2480 x 3508 PNG (A4 300 dpi)"; do
    file=$work/${input%%:*}
    name=${input#*:}
    ink=$(time_pipeline inkferry_pipeline "$file")
    im=$(time_pipeline magick_pipeline "$file")
    vp=$(time_pipeline vips_pipeline "$file")
    awk -v n="$name" -v a="$ink" -v b="$im" -v c="$vp" \
      'BEGIN { printf "| %s | %.0f ms | %.0f ms | %.0f ms | %.1f x | %.1f x |\n", n, a, b, c, b / a, c / a }'
  done
  echo
  echo "Medians of $runs runs each, whole processes, on $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs))."
  exit 0
fi

. bench/compare-more.sh
