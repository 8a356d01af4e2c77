#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares the text pages of two inkferry-pages builds over texts made here: a novel-like Japanese
# text with Aozora Bunko markup (ruby, page breaks, gaiji notes, indents), the same in Shift_JIS,
# ASCII with runs of tabs and long lines, mixed scripts, an empty file and one of empty lines;
# with the default settings and two other settings records; set plainly, vertically, with
# kinsoku, and read as Aozora markup. Every run must give the same page files, byte for byte, and
# the same exit status, in both builds. Each build runs with a home of its own (no init.data, no
# inkferry.conf), so only the flags given here count.
#
# Usage: bench/text-pages-identical.sh OLD_BINARY NEW_BINARY [WORK_DIR] [--plain-only]
# --plain-only compares only the runs without text options, for an old build that has none.
# Needs python3 (it writes the texts). Exit status 0 when every run agrees.
set -uo pipefail

old=${1:?old inkferry-pages}
new=${2:?new inkferry-pages}
work=${3:-$(mktemp -d)}
plainOnly=0
[ "${4:-}" = --plain-only ] && plainOnly=1
in=$work/in
rm -rf "$work/old" "$work/new"
mkdir -p "$in" "$work/old/home" "$work/new/home"

python3 - "$in" <<'PY'
import random, struct, sys
out = sys.argv[1]
random.seed(17)
kanji = "吾輩猫名前無何処生頓見当薄暗所泣記憶始人間者後聞書生種族中番獰悪我捕煮食話"
kana = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
small = "ぁぃぅぇぉっゃゅょァィゥェォッャュョ"
punct = "、。、。「」『』（）ー…―！？〜"
latin = ["WG-N10", "Inkferry", "PDF", "EPUB", "12", "7", "2026", "A4", "x", "Qt6"]
def sentence():
    s = []
    for _ in range(random.randint(8, 60)):
        r = random.random()
        if r < 0.35: s.append(random.choice(kanji))
        elif r < 0.75: s.append(random.choice(kana))
        elif r < 0.82: s.append(random.choice(small))
        elif r < 0.95: s.append(random.choice(punct))
        else: s.append(random.choice(latin))
    return "".join(s) + random.choice("。」、！")
def paragraph(aozora):
    p = "".join(sentence() for _ in range(random.randint(1, 12)))
    if random.random() < 0.2: p = "\t" + p
    if random.random() < 0.05: p += "\t\t\tend"
    if aozora and random.random() < 0.3: p = "｜吾輩《わがはい》は" + p + "猫《ねこ》である"
    if aozora and random.random() < 0.05:
        p += "※［＃「てへん＋劣」、第3水準1-84-77］と※［＃「丈」、U+4E08、12-3］"
    return p
lines = ["吾輩は猫である", "夏目漱石", ""]
for i in range(250):
    lines.append(paragraph(True))
    if random.random() < 0.3: lines.append("")
    if i % 97 == 96: lines.append("［＃改ページ］")
    if i % 131 == 0: lines.append("［＃ここから２字下げ］")
lines += ["", "底本：「吾輩は猫である」", "入力：テスト"]
novel = "\n".join(lines) + "\n"
open(out + "/novel.txt", "w", encoding="utf-8").write(novel)
open(out + "/novel-sjis.txt", "wb").write(novel.replace("〜", "～").encode("cp932", errors="replace"))
words = ["the", "quick", "brown", "fox", "WWWWWW", "iiii", "jumps", "over", "lazy", "dog", "1234567890"]
plain = []
for i in range(400):
    line = " ".join(random.choice(words) for _ in range(random.randint(0, 80)))
    if random.random() < 0.3: line = "\t" * random.randint(1, 25) + line
    if random.random() < 0.1: line = line.replace(" ", "\t")
    plain.append(line)
open(out + "/plain.txt", "w", encoding="utf-8").write("\r\n".join(plain) + "\r\n")
open(out + "/empty.txt", "w").write("")
open(out + "/empty-lines.txt", "w").write("\n" * 100)
mixed = [paragraph(False) + " Latin run ABC 12 345 " + paragraph(False) for _ in range(150)]
open(out + "/mixed.txt", "w", encoding="utf-8").write("\n".join(mixed) + "\n")
# Settings records (the 128-byte init.data): other margins, spacing, tab count and size.
def record(left, right, top, bottom, spacing, tabs, height, dither):
    face = "IPAGothic".encode("utf-16-le").ljust(64, b"\0")
    font = struct.pack("<5i8B", height, 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0x31) + face
    return struct.pack("<7i", left, right, top, bottom, spacing, 0, tabs) + font + struct.pack("<2i", 0, dither)
open(out + "/wide.data", "wb").write(record(30, 10, 25, 40, 9, 3, 24, 0))
open(out + "/tight.data", "wb").write(record(0, 0, 0, 0, 0, 1, 11, 1))
PY

runs=(
  "plain|"
  "wide|--settings $in/wide.data"
  "tight|--settings $in/tight.data"
)
if [ $plainOnly = 0 ]; then
  runs+=(
    "vertical|--vertical"
    "kinsoku|--kinsoku"
    "vertical-no-kinsoku|--vertical --no-kinsoku"
    "aozora|--aozora on"
    "aozora-vertical|--aozora on --vertical"
    "aozora-auto-ruby-drop|--aozora auto --ruby drop --kinsoku"
    "wide-vertical-aozora|--settings $in/wide.data --vertical --aozora on"
    "tight-vertical-kinsoku|--settings $in/tight.data --vertical --kinsoku"
  )
fi

same=0 differ=0
for run in "${runs[@]}"; do
  name=${run%%|*}
  read -ra flags <<<"${run#*|}"
  for text in "$in"/*.txt; do
    case=$name-$(basename "$text" .txt)
    for side in old new; do
      binary=$old; [ $side = new ] && binary=$new
      HOME=$work/$side/home "$binary" add --work "$work/$side/$case" "${flags[@]}" "$text" >/dev/null 2>&1
      echo $? >"$work/$side/$case.status"
    done
    if diff -r "$work/old/$case" "$work/new/$case" >/dev/null 2>&1 &&
      cmp -s "$work/old/$case.status" "$work/new/$case.status"; then
      same=$((same + 1))
    else
      differ=$((differ + 1)); echo "DIFFERS: $case"
    fi
  done
done
echo "runs with identical pages: $same; different: $differ; files in $in"
[ $differ = 0 ]
