#!/usr/bin/env bash
# make-fixtures.sh OUT: a small product tree (OUT/src) and 7z archives of it made with
# each coder the decoder must handle, plus the raw archives the damage tests patch.
set -euo pipefail
out=$1
rm -rf "$out" && mkdir -p "$out/src/a/b" "$out/src/empty" "$out/names"
src=$out/src
printf 'c in a/b\n' > "$src/a/b/c.txt"
printf 'top level text\n' > "$src/top.txt"
# Compressible and incompressible bytes, and x86-like code for the branch filters.
head -c 300000 /dev/zero | tr '\0' 'q' > "$src/a/zeros.bin"
seq 1 40000 > "$src/numbers.txt"
dd if=/dev/urandom of="$src/random.bin" bs=1k count=200 status=none
for i in $(seq 1 3000); do printf '\xe8\x10\x20\x00\x00\x55\x8b\xec\x83\xec\x10'; done > "$src/code.exe"
: > "$src/zero-length.txt"

pack() {  # pack NAME 7zz-switches...
  local name=$1; shift
  (cd "$src" && 7zz a -bd -bso0 -t7z "$@" "$out/$name.7z" ./* >/dev/null)
}
pack lzma-solid -m0=LZMA -ms=on
pack lzma2-nonsolid -m0=LZMA2 -ms=off
pack bcj -mf=BCJ -m0=LZMA
pack arm -mf=ARM -m0=LZMA2
pack bcj2 -mf=BCJ2 -m0=LZMA
pack ppmd -m0=PPMd
pack copy -m0=Copy -mhc=off

# An archive whose file entry has a 12-character name that tests overwrite in place
# (names are plain UTF-16 in an uncompressed header).
printf 'good\n' > "$out/names/good.txt"
printf 'evil\n' > "$out/names/ABCDEFGHIJKL"
(cd "$out/names" && 7zz a -bd -bso0 -t7z -m0=Copy -mhc=off "$out/names.7z" good.txt ABCDEFGHIJKL >/dev/null)

# Several solid blocks of four files each in several folders (LZMA, plain header), with
# the entries in archive order ("path<TAB>block<TAB>CRC" for each file) and the offset
# of each block's packed bytes, for the tests that follow the order or damage a block.
blocks=$out/blocks
mkdir -p "$blocks/lib/x86" "$blocks/lib/arm" "$blocks/docs/en" "$blocks/docs/de" "$blocks/data"
dirs=(lib lib/x86 lib/arm docs docs/en docs/de data .)
for i in $(seq 1 40); do
  { echo "entry $i of the block tests"; seq 1 $((i * 500)); } > "$blocks/${dirs[$((i % 8))]}/item$i.txt"
done
(cd "$blocks" && 7zz a -bd -bso0 -t7z -m0=LZMA -ms=4f -mhc=off "$out/blocks.7z" ./* >/dev/null)
7zz l -slt "$out/blocks.7z" | awk -v entries="$out/blocks.entries" -v packs="$out/blocks.packs" '
  /^Path = / { path = substr($0, 8) }
  /^Packed Size = [0-9]/ { packed = $4 }
  /^CRC = / { crc = $3 }
  /^Block = [0-9]/ {
    printf "%s\t%s\t%s\n", path, $3, crc > entries
    if (!($3 in seen)) { seen[$3] = 1; printf "%d\n", 32 + offset > packs; offset += packed }
  }'
