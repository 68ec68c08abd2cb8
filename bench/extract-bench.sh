#!/usr/bin/env bash
# bench/extract-bench.sh [BUILD_DIR]
# Extraction throughput of Lua_UnCompress7z inside the installer (under Wine) on a
# generated payload of about 150 MB, beside native `7zz x -mmt1` on the same archive,
# and the installer's peak memory (VmHWM of its Wine process).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK=${QUOR_BENCH_DIR:-/tmp/quor-extract-bench}
mkdir -p "$WORK"

ninja -C "$BUILD" quorinstaller extract_bench >/dev/null
"$ROOT/tools/wine-env.sh" start "$BUILD/wine" >/dev/null

payload=$WORK/payload
archive=$WORK/payload.7z
if [ ! -f "$archive" ]; then
  echo "generating the payload in $payload"
  rm -rf "$payload" && mkdir -p "$payload/text" "$payload/bin" "$payload/small"
  for i in $(seq 1 4); do seq $((i * 1000000)) $((i * 1000000 + 1300000)) > "$payload/text/numbers$i.txt"; done
  for i in $(seq 1 4); do dd if=/dev/urandom of="$payload/bin/random$i.bin" bs=1M count=8 status=none; done
  n=0
  for f in /usr/lib/x86_64-linux-gnu/*.so* /usr/bin/*; do
    [ -f "$f" ] || continue
    head -c 2000000 "$f" >> "$payload/bin/code$((n / 40)).exe"; n=$((n + 1))
    [ "$(du -sm "$payload/bin" | cut -f1)" -ge 100 ] && break
  done
  for i in $(seq 1 2000); do head -c $((i * 7 % 4000 + 100)) "$payload/text/numbers1.txt" > "$payload/small/f$i.txt"; done
  # Packed as the build packs the product (solid blocks capped at 16 MB).
  (cd "$payload" && 7zz a -bd -bso0 -t7z -mx=7 -ms=16m "$archive" ./* >/dev/null)
fi
size=$(du -sb "$payload" | cut -f1)
mb=$(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1048576 }')
echo "payload: $mb MiB unpacked, $(awk -v s="$(stat -c %s "$archive")" 'BEGIN { printf "%.1f", s / 1048576 }') MiB packed"

rm -rf "$WORK/native" && mkdir -p "$WORK/native"
t0=$(date +%s.%N)
7zz x -bd -bso0 -mmt1 -o"$WORK/native" "$archive" >/dev/null
t1=$(date +%s.%N)
native=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')

# Peak memory: the highest VmHWM of the installer's Wine process while it runs.
peakfile=$WORK/peak
echo 0 > "$peakfile"
(
  peak=0
  while true; do
    for pid in $(pgrep -f 'extractbench-.*~installer.exe' || true); do
      hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
      [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm && echo "$peak" > "$peakfile"
    done
    sleep 0.1
  done
) &
watcher=$!
winpayload="Z:${archive//\//\\}"
out=$(QUOR_INSTALLER="Z:${BUILD//\//\\}\\bin\\quorinstaller.exe" "$BUILD/wine-run.sh" \
  "$BUILD/tests-bin/extract_bench.exe" "$winpayload")
kill "$watcher" 2>/dev/null || true
wait "$watcher" 2>/dev/null || true
echo "$out" | grep -q '^result true' || { echo "extraction failed: $out" >&2; exit 1; }
inside=$(echo "$out" | awk '/^seconds/ { print $2 }')
whole=$(echo "$out" | awk '/^seconds/ { print $3 }')
folder=$(echo "$out" | awk '/^folder/ { print $2 }')

awk -v mb="$mb" -v n="$native" -v i="$inside" -v w="$whole" -v p="$(cat "$peakfile")" 'BEGIN {
  printf "native 7zz x -mmt1:        %7.3f s  %7.1f MiB/s\n", n, mb / n
  printf "Lua_UnCompress7z (Wine):   %7.3f s  %7.1f MiB/s  (whole installer run %.3f s)\n", i, mb / i, w
  printf "ratio installer/native:    %7.2f\n", i / n
  printf "installer peak memory:     %7.1f MiB (VmHWM)\n", p / 1024
}'
# The extracted copy is large: drop it (the Windows path maps into the prefix).
win_folder_unix=$("$BUILD/wine-run.sh" winepath -u "$folder" 2>/dev/null || true)
[ -n "$win_folder_unix" ] && rm -rf "$win_folder_unix"
rm -rf "$WORK/native"
