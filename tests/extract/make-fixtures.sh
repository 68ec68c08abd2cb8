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
