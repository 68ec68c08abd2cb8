#!/usr/bin/env bash
# bench/extract-bench.sh [BUILD_DIR]
# Extraction time of Lua_UnCompress7z inside the installer (under Wine) beside native
# `7zz x -mmt1` on the same archive, and the installer's peak memory (VmHWM of its
# Wine process), on two generated payloads packed as the build packs the product
# (-mx=7, solid blocks of 16 MB):
#   project: about 150 MB, 2,000 small files in one folder beside a few large ones
#            (Wine's case-insensitive name lookup in that folder dominates);
#   product: about 200 MB, 5,200 files of mixed sizes in 320 folders (bench/gen-product.py).
# Beside them, the file side alone: the same entries written by the installer's own
# writer with every block decoded beforehand (what the extraction approaches when
# decoding is wholly hidden behind the writing).
# Medians of QUOR_BENCH_RUNS rounds (3); each round runs the three one after the other,
# and the ratios are medians of each round's own ratios (the machine's speed drifts
# between rounds more than within one). Not a test: nothing is asserted.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK=${QUOR_BENCH_DIR:-/tmp/quor-extract-bench}
RUNS=${QUOR_BENCH_RUNS:-3}
mkdir -p "$WORK"

ninja -C "$BUILD" quorinstaller extract_bench fileside_bench >/dev/null
"$ROOT/tools/wine-env.sh" start "$BUILD/wine" >/dev/null

make_project() {  # make_project DIR
  local payload=$1
  mkdir -p "$payload/text" "$payload/bin" "$payload/small"
  for i in $(seq 1 4); do seq $((i * 1000000)) $((i * 1000000 + 1300000)) > "$payload/text/numbers$i.txt"; done
  for i in $(seq 1 4); do dd if=/dev/urandom of="$payload/bin/random$i.bin" bs=1M count=8 status=none; done
  local n=0 f
  for f in /usr/lib/x86_64-linux-gnu/*.so* /usr/bin/*; do
    [ -f "$f" ] || continue
    head -c 2000000 "$f" >> "$payload/bin/code$((n / 40)).exe"; n=$((n + 1))
    [ "$(du -sm "$payload/bin" | cut -f1)" -ge 100 ] && break
  done
  for i in $(seq 1 2000); do head -c $((i * 7 % 4000 + 100)) "$payload/text/numbers1.txt" > "$payload/small/f$i.txt"; done
}

make_product() { python3 "$ROOT/bench/gen-product.py" "$1" >/dev/null; }

# The extracted copies are large: drop them (the Windows path maps into the prefix).
drop_folder() {
  local unix
  unix=$("$BUILD/wine-run.sh" winepath -u "${1%$'\r'}" 2>/dev/null | tr -d '\r' || true)
  if [ -n "$unix" ] && [ -d "$unix" ]; then rm -rf "$unix"; fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# bench NAME: prints the figures of one payload, made once into $WORK/NAME.
bench() {
  local name=$1 payload=$WORK/$1 archive=$WORK/$1.7z
  if [ ! -f "$archive" ]; then
    echo "generating the $name payload in $payload"
    rm -rf "$payload" && mkdir -p "$payload"
    "make_$name" "$payload"
    (cd "$payload" && 7zz a -bd -bso0 -t7z -mx=7 -ms=16m "$archive.part" ./* >/dev/null)
    mv "$archive.part" "$archive"
  fi
  local size files folders blocks
  size=$(du -sb "$payload" | cut -f1)
  files=$(find "$payload" -type f | wc -l)
  folders=$(find "$payload" -mindepth 1 -type d | wc -l)
  blocks=$(7zz l -slt "$archive" | awk '/^Block = [0-9]/ { b[$3] = 1 } END { print length(b) }')
  local mb
  mb=$(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1048576 }')
  echo
  echo "== $name: $mb MiB in $files files and $folders folders;" \
       "$(awk -v s="$(stat -c %s "$archive")" 'BEGIN { printf "%.1f", s / 1048576 }') MiB packed in $blocks solid blocks"

  local natives=() insides=() wholes=() sides=() ratios=() peak=0 i
  for i in $(seq 1 "$RUNS"); do
    rm -rf "$WORK/native" && mkdir -p "$WORK/native"
    local t0 t1
    t0=$(date +%s.%N)
    7zz x -bd -bso0 -mmt1 -o"$WORK/native" "$archive" >/dev/null
    t1=$(date +%s.%N)
    natives+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')")
    rm -rf "$WORK/native"

    local side
    side=$("$BUILD/wine-run.sh" "$BUILD/tests-bin/fileside_bench.exe" "Z:${archive//\//\\}")
    sides+=("$(echo "$side" | awk '/^seconds/ { print $2 }')")
    drop_folder "$(echo "$side" | awk '/^folder/ { print $2 }')"

    # Peak memory: the highest VmHWM of the installer's Wine process while it runs.
    local peakfile=$WORK/peak
    echo 0 > "$peakfile"
    (
      p=0
      while true; do
        for pid in $(pgrep -f 'extractbench-.*~installer.exe' || true); do
          hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
          [ -n "$hwm" ] && [ "$hwm" -gt "$p" ] && p=$hwm && echo "$p" > "$peakfile"
        done
        sleep 0.05
      done
    ) &
    local watcher=$!
    local out
    out=$(QUOR_INSTALLER="Z:${BUILD//\//\\}\\bin\\quorinstaller.exe" "$BUILD/wine-run.sh" \
      "$BUILD/tests-bin/extract_bench.exe" "Z:${archive//\//\\}")
    kill "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
    if ! echo "$out" | grep -q '^result true'; then
      echo "extraction failed: $out" >&2
      exit 1
    fi
    drop_folder "$(echo "$out" | awk '/^folder/ { print $2 }')"
    insides+=("$(echo "$out" | awk '/^seconds/ { print $2 }')")
    wholes+=("$(echo "$out" | awk '/^seconds/ { print $3 }')")
    [ "$(cat "$peakfile")" -gt "$peak" ] && peak=$(cat "$peakfile")
    ratios+=("$(awk -v n="${natives[-1]}" -v i="${insides[-1]}" -v a="${sides[-1]}" \
      'BEGIN { printf "%.3f %.3f %.3f", i / n, a / n, i / a }')")
  done
  local native inside whole alone r1 r2 r3
  r1=$(printf '%s\n' "${ratios[@]}" | awk '{ print $1 }' | median)
  r2=$(printf '%s\n' "${ratios[@]}" | awk '{ print $2 }' | median)
  r3=$(printf '%s\n' "${ratios[@]}" | awk '{ print $3 }' | median)
  native=$(printf '%s\n' "${natives[@]}" | median)
  alone=$(printf '%s\n' "${sides[@]}" | median)
  inside=$(printf '%s\n' "${insides[@]}" | median)
  whole=$(printf '%s\n' "${wholes[@]}" | median)
  awk -v mb="$mb" -v n="$native" -v i="$inside" -v w="$whole" -v p="$peak" -v a="$alone" \
      -v packed="$(stat -c %s "$archive")" -v ns="${natives[*]}" -v is="${insides[*]}" \
      -v as="${sides[*]}" -v r1="$r1" -v r2="$r2" -v r3="$r3" \
      -v rs="$(printf '%s\n' "${ratios[@]}" | awk '{ printf "%s%.2f", (NR > 1 ? " " : ""), $1 }')" 'BEGIN {
    printf "native 7zz x -mmt1:        %7.3f s  %7.1f MiB/s  (runs: %s)\n", n, mb / n, ns
    printf "Lua_UnCompress7z (Wine):   %7.3f s  %7.1f MiB/s  (runs: %s; whole installer run %.3f s)\n", i, mb / i, is, w
    printf "file side alone (Wine):    %7.3f s  %7.1f MiB/s  (runs: %s)\n", a, mb / a, as
    printf "ratio installer/native:    %7.2f  (rounds: %s)\n", r1, rs
    printf "ratio file side/native:    %7.2f\n", r2
    printf "ratio installer/file side: %7.2f\n", r3
    printf "installer peak memory:     %7.1f MiB (VmHWM), payload + %.1f MiB\n", p / 1024, p / 1024 - packed / 1048576
  }'
}

for payload in ${QUOR_BENCH_PAYLOADS:-project product}; do bench "$payload"; done
