#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares the pages of two inkferry-pages builds over a varied set of pictures made here:
# JPEG of every sampling, progressive, grey, CMYK, tagged; PNG of every colour type and depth,
# interlaced, with transparency; BMP, GIF, TIFF, WebP; page-sized, landscape, tiny and extreme
# sizes; and cut-off files. Both quantisers. Every file must give byte-identical pages in both,
# or be refused by both; an orientation-tagged file is listed apart (the new build applies tags).
#
# PDFs too, each through `add` trimmed and with --keep-margins, both quantisers: a text PDF
# (bench/make_text_pdf beside the new binary's build, or MAKE_TEXT_PDF), and pages drawn from
# pictures (GraphicsMagick's PDF writer): lossless, JPEG on white paper, JPEG of a scan, landscape.
# Their trimmed pages are shown, not compared: builds before the tolerant test left them whole.
#
# Usage: bench/pages-identical.sh OLD_BINARY NEW_BINARY [WORK_DIR]
# Needs ImageMagick (convert), for the PDFs GraphicsMagick (gm). Exit status 0 when every page agrees.
set -euo pipefail

old=${1:?old inkferry-pages}
new=${2:?new inkferry-pages}
work=${3:-$(mktemp -d)}
mkdir -p "$work/in" "$work/old" "$work/new"
in=$work/in

make() { convert "$@" 2>/dev/null || echo "could not make ${*: -1}" >&2; }

# Photo-like content: plasma and noise, at a few sizes.
for size in 1201x901 640x480 333x777 600x700 700x600 1x1 3000x100 17x4001; do
  make -size "$size" plasma:fractal -seed 7 -attenuate 0.3 +noise Gaussian "$in/photo-$size.ppm"
done
for size in 1201x901 333x777 600x700 700x600; do
  src=$in/photo-$size.ppm
  for q in 30 75 92 100; do make "$src" -quality $q "$in/q$q-$size.jpg"; done
  for s in 1x1 2x1 1x2 2x2 4x1; do make "$src" -sampling-factor $s -quality 88 "$in/s$s-$size.jpg"; done
  make "$src" -interlace JPEG -quality 85 "$in/progressive-$size.jpg"
  make "$src" -colorspace Gray -quality 85 "$in/grey-$size.jpg"
  make "$src" -colorspace CMYK -quality 85 "$in/cmyk-$size.jpg"
  make "$src" -define jpeg:restart-interval=2 "$in/restart-$size.jpg"
  make "$src" "$in/rgb8-$size.png"
  make "$src" -depth 16 "$in/rgb16-$size.png"
  make "$src" -colorspace Gray "$in/grey8-$size.png"
  make "$src" -colorspace Gray -depth 16 "$in/grey16-$size.png"
  make "$src" -colorspace Gray -depth 4 -define png:bit-depth=4 "$in/grey4-$size.png"
  make "$src" -colorspace Gray -depth 2 -define png:bit-depth=2 "$in/grey2-$size.png"
  make "$src" -monochrome "$in/mono-$size.png"
  make "$src" -colors 200 "PNG8:$in/palette-$size.png"
  make "$src" -colors 12 "PNG8:$in/palette12-$size.png"
  make "$src" -alpha set -channel A -evaluate set 60% +channel "$in/rgba-$size.png"
  make "$src" -alpha set -channel A -fx 'i/w' +channel -colors 64 "PNG8:$in/palette-alpha-$size.png"
  make "$src" -colorspace Gray -alpha set -channel A -evaluate set 50% +channel "$in/grey-alpha-$size.png"
  make "$src" -interlace PNG "$in/interlaced-$size.png"
  make "$src" -transparent-color '#000000' -transparent white "$in/rgb-trns-$size.png"
  make "$src" "$in/bmp-$size.bmp"
  make "$src" "$in/gif-$size.gif"
  make "$src" "$in/tiff-$size.tif"
  make "$src" -quality 80 "$in/webp-$size.webp"
  make "$src" -orient RightTop -quality 85 "$in/tagged6-$size.jpg"
done
for size in 1x1 3000x100 17x4001 640x480; do
  make "$in/photo-$size.ppm" "$in/edge-$size.jpg"
  make "$in/photo-$size.ppm" "$in/edge-$size.png"
done
# Cut-off files: both builds must refuse or both accept the same page.
for f in "$in"/q75-1201x901.jpg "$in"/rgb8-1201x901.png "$in"/palette12-1201x901.png "$in"/progressive-1201x901.jpg; do
  [ -f "$f" ] || continue
  bytes=$(stat -c %s "$f")
  for share in 20 50 97; do
    head -c $((bytes * share / 100)) "$f" >"$in/cut$share-$(basename "$f")"
  done
done
rm -f "$in"/*.ppm

same=0 differ=0 refusedBoth=0 refusedOne=0 tagged=0 cutRefused=0
for f in "$in"/*; do
  name=$(basename "$f")
  for mode in direct dither; do
    flag=(); [ "$mode" = dither ] && flag=(--dither)
    o=$work/old/$name.$mode.bmp n=$work/new/$name.$mode.bmp
    "$old" convert "${flag[@]}" "$f" "$o" >/dev/null 2>&1 && oldOk=1 || oldOk=0
    "$new" convert "${flag[@]}" "$f" "$n" >/dev/null 2>&1 && newOk=1 || newOk=0
    if [ $oldOk = 0 ] && [ $newOk = 0 ]; then refusedBoth=$((refusedBoth + 1)); continue; fi
    if [[ $name == tagged* ]]; then tagged=$((tagged + 1)); continue; fi
    # A cut-off file that decodes as far as its data goes used to become a page; now it is
    # refused as damaged.
    if [[ $name == cut* ]] && [ $oldOk = 1 ] && [ $newOk = 0 ]; then cutRefused=$((cutRefused + 1)); continue; fi
    if [ $oldOk != $newOk ]; then
      refusedOne=$((refusedOne + 1)); echo "ACCEPTED BY ONE ONLY (old $oldOk new $newOk): $name $mode"; continue
    fi
    if cmp -s "$o" "$n"; then same=$((same + 1)); else differ=$((differ + 1)); echo "DIFFERS: $name $mode"; fi
  done
done
# PDFs: every page file of an add of each, in both builds' work folders.
pdfs=$work/pdf
mkdir -p "$pdfs"
maker=${MAKE_TEXT_PDF:-$(dirname "$(realpath "$new")")/bench/make_text_pdf}
if [ -x "$maker" ]; then
  "$maker" "$pdfs/text.pdf" 12 || echo "could not make text.pdf" >&2
else
  echo "no make_text_pdf at $maker: the text PDF is left out" >&2
fi
if command -v gm >/dev/null; then
  make -size 1000x1400 plasma:fractal -seed 7 -bordercolor white -border 150 "$pdfs/picture.png"
  make -size 1400x1000 plasma:fractal -seed 9 -bordercolor white -border 120 "$pdfs/wide.png"
  make -size 1296x1696 xc:'#f2f0ea' -attenuate 0.3 +noise Gaussian \( -size 900x1300 plasma:fractal -seed 3 \) \
    -geometry +200+200 -composite "$pdfs/scan.png"
  gm convert -compress Zip "$pdfs/picture.png" "$pdfs/lossless.pdf"
  gm convert -compress JPEG -quality 85 "$pdfs/picture.png" "$pdfs/jpeg.pdf"
  gm convert -compress JPEG -quality 85 "$pdfs/wide.png" "$pdfs/wide.pdf"
  gm convert -compress JPEG -quality 80 "$pdfs/scan.png" "$pdfs/scan.pdf"
  rm -f "$pdfs"/*.png
else
  echo "no gm: the PDFs drawn from pictures are left out" >&2
fi
pdfSame=0
for f in "$pdfs"/*.pdf; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  for margins in trimmed kept; do
    for mode in direct dither; do
      flags=(); [ "$mode" = dither ] && flags+=(--dither); [ "$margins" = kept ] && flags+=(--keep-margins)
      o=$work/old/$name.$margins.$mode n=$work/new/$name.$margins.$mode
      rm -rf "$o" "$n"
      "$old" add "${flags[@]}" --work "$o" "$f" >/dev/null 2>&1 && oldOk=1 || oldOk=0
      "$new" add "${flags[@]}" --work "$n" "$f" >/dev/null 2>&1 && newOk=1 || newOk=0
      if [ $oldOk != $newOk ]; then
        refusedOne=$((refusedOne + 1)); echo "ACCEPTED BY ONE ONLY (old $oldOk new $newOk): $name $margins $mode"; continue
      fi
      if [ $oldOk = 0 ]; then refusedBoth=$((refusedBoth + 1)); continue; fi
      # A page drawn from a picture holds 254 beside 255 on its white: builds before the tolerant
      # margin test left such a page whole, so its trimmed pages are shown, not compared.
      if [ "$name" != text.pdf ] && [ $margins = trimmed ]; then
        diff -rq "$o" "$n" >/dev/null && note=same || note=different
        echo "trimmed picture PDF $name ($mode), not compared: $note"
        continue
      fi
      if diff -rq "$o" "$n" >/dev/null; then
        same=$((same + $(ls "$n" | wc -l))) pdfSame=$((pdfSame + 1))
      else
        differ=$((differ + 1)); echo "DIFFERS: $name $margins $mode"
      fi
    done
  done
done

echo "identical pages: $same (of them from $pdfSame PDF runs); different: $differ; refused by both: $refusedBoth; by one only: $refusedOne;" \
  "orientation-tagged (not compared): $tagged; cut files now refused as damaged: $cutRefused; files in $in"
[ $differ = 0 ] && [ $refusedOne = 0 ]
