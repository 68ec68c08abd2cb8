#!/usr/bin/env bash
# install-bench.sh [BUILD] [PRODUCT...]: the whole silent install beside NSIS and
# native 7-Zip, for each product named (default: files folders):
#   files:   bench/gen-payload.py, about 180 MB in a few large files (packs to about 60 MB);
#   folders: bench/gen-product.py, about 200 MB in 5,200 files and 320 folders;
#   big:     1 GiB of random bytes in 256 files (incompressible), made once with its
#            installers under QUOR_CACHE/bench (outside the tree; not part of ctest).
# Each product is built into an installer of its own (with QUOR_PRODUCT_DIR), into an
# NSIS 3 installer (LZMA, solid) and kept as the plain 7z archive of that payload. Then,
# in one private Wine prefix without a display, it times and measures (wall time, peak
# resident memory of the process), medians of QUOR_BENCH_RUNS runs (3; 1 for big):
#   quorinstaller.exe -path:C:\bench\quor /InstallSlience true
#   nsis-setup.exe /S /D=C:\bench\nsis
#   7zz x -mmt1 (native, no Wine) of the same archive
# and prints the figures with their ratios. Not a test: nothing is asserted.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
shift || true
PRODUCTS=("$@")
[ ${#PRODUCTS[@]} -gt 0 ] || PRODUCTS=(files folders)
CACHE=${QUOR_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorinstaller}
WAITS=4.0  # the shipped install script's own Sleep(2000) twice while it ends the product

gen_files() { python3 "$ROOT/bench/gen-payload.py" "$1/gen" >/dev/null; }
gen_folders() { python3 "$ROOT/bench/gen-product.py" "$1/gen" >/dev/null; }
gen_big() {
  python3 - "$1/gen" <<'PY'
import os, random, sys
rng = random.Random(20241001)
for n in range(256):
    folder = os.path.join(sys.argv[1], f"part{n % 8}")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"blob{n:03}.bin"), "wb") as f:
        f.write(rng.randbytes(4 * 1024 * 1024))
PY
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }  # KiB to MiB
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# bench NAME: builds what NAME needs (once) and prints its figures.
bench() {
  local name=$1 work runs=${QUOR_BENCH_RUNS:-3}
  if [ "$name" = big ]; then
    # One build of the big installer per source tree, kept with the product.
    work="$CACHE/bench/big"
    runs=${QUOR_BENCH_RUNS:-1}
  else
    work="$BUILD/bench/$name"
  fi
  mkdir -p "$work"
  local product="$work/product" build="$work/build-$(echo "$ROOT" | md5sum | cut -c1-8)"
  [ "$name" = big ] || build="$work/build"
  if [ ! -f "$product/.ready" ]; then
    echo "== generating the $name product in $product"
    rm -rf "$product" && mkdir -p "$product"
    "gen_$name" "$product"
    cp "$BUILD"/demo-product/* "$product/"  # the demo programs, so the shipped scripts find theirs
    touch "$product/.ready"
  fi
  local unpacked
  unpacked=$(du -sb --exclude=.ready "$product" | cut -f1)

  echo "== building an installer of the $name product ($build)"
  cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-i686-mingw32.cmake" \
    -DQUOR_PRODUCT_DIR="$product" -DBUILD_TESTING=OFF >/dev/null
  ninja -C "$build" quorinstaller >/dev/null
  local installer="$build/bin/quorinstaller.exe"
  local archive="$build/resources/generated/app.7z.plain.7z"

  local nsis_exe="$work/nsis-setup.exe"
  if [ ! -f "$nsis_exe" ] || [ "$nsis_exe" -ot "$product/.ready" ]; then
    echo "== building the NSIS installer (makensis $(makensis -VERSION), LZMA solid)"
    cat >"$work/bench.nsi" <<NSI
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user
OutFile "$nsis_exe"
InstallDir "C:\\bench\\nsis"
Section
  SetOutPath \$INSTDIR
  File /r /x .ready "$product/*"
SectionEnd
NSI
    makensis -V1 "$work/bench.nsi"
  fi

  "$ROOT/tools/wine-env.sh" start "$work/wine" >/dev/null
  (
    export WINEARCH=win32 WINEPREFIX="$work/wine/prefix" WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    unset DISPLAY  # no display: nothing waits on a window
    local c="$WINEPREFIX/drive_c"
    declare -A times mems
    local run what
    for run in $(seq 1 "$runs"); do
      for key in 'HKLM\SOFTWARE\MirelTarvo' 'HKCU\SOFTWARE\MirelTarvo' \
                 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\MirelTarvo'; do
        wine reg delete "$key" /f >/dev/null 2>&1 || true
      done
      rm -rf "$c/bench" "$work/7zz-out"
      mkdir -p "$c/bench"
      measure() {  # measure NAME COMMAND...: one run under GNU time
        local out="$work/time-$1.txt" label=$1
        shift
        /usr/bin/time -f '%e %M' -o "$out" "$@" >"$work/out-$label.txt" 2>&1 || echo "  ($label exited $?)"
        local t m
        read -r t m <"$out"
        times[$label]+="$t "
        mems[$label]+="$m "
      }
      # A very large exe runs in a process of its own that Wine starts (start.exe /exec)
      # and GNU time does not see: its time lasts until that process is gone, its memory
      # is the highest VmHWM of any process running the installer.
      measure_installer() {
        local t0 t1 peak=0 pid hwm
        local match
        match="$(basename "$build").bin.quorinstaller\.exe"  # with "/" or "\\" between
        t0=$(date +%s.%N)
        "$@" >"$work/out-quor.txt" 2>&1 &
        local runner=$!
        while kill -0 "$runner" 2>/dev/null || pgrep -f "$match" >/dev/null; do
          for pid in $(pgrep -f "$match" || true); do
            hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
            [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
          done
          sleep 0.05
        done
        wait "$runner" || echo "  (quor exited $?)"
        t1=$(date +%s.%N)
        times[quor]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }') "
        mems[quor]+="$peak "
      }
      measure wine wine cmd /c exit
      measure_installer wine "$installer" '-path:C:\bench\quor' /InstallSlience true
      measure nsis wine "$nsis_exe" /S '/D=C:\bench\nsis'
      measure 7zz 7zz x -mmt1 -y -bd -o"$work/7zz-out" "$archive"
    done
    size() { du -sb "$1" 2>/dev/null | cut -f1; }
    local installed_quor installed_nsis installed_7zz
    installed_quor=$(size "$c/bench/quor"); installed_nsis=$(size "$c/bench/nsis"); installed_7zz=$(size "$work/7zz-out")
    rm -rf "$c/bench" "$work/7zz-out"
    declare -A T M
    for what in wine quor nsis 7zz; do
      T[$what]=$(printf '%s\n' ${times[$what]} | median)
      M[$what]=$(printf '%s\n' ${mems[$what]} | median)
    done
    local packed quiet
    packed=$(stat -c %s "$archive")
    quiet=$(awk -v t="${T[quor]}" -v w="$WAITS" 'BEGIN { printf "%.2f", t - w }')

    echo
    echo "== $name: $(mb "$unpacked") unpacked; 7z archive $(mb "$packed") (-mx=7, solid blocks of 16 MB);"
    echo "   NSIS installer $(mb "$(stat -c %s "$nsis_exe")"); our installer $(mb "$(stat -c %s "$installer")")"
    echo "   installed: ours $(mb "$installed_quor"), NSIS $(mb "$installed_nsis"), 7zz $(mb "$installed_7zz")"
    printf '%-34s %10s %15s   %s\n' "run" "wall (s)" "peak RSS (MiB)" "runs (s)"
    for what in quor nsis 7zz wine; do
      local label
      case $what in
        quor) label="quorinstaller /InstallSlience true" ;;
        nsis) label="NSIS $(makensis -VERSION) /S" ;;
        7zz) label="7zz x -mmt1 (native)" ;;
        wine) label="(wine cmd /c exit, for scale)" ;;
      esac
      printf '%-34s %10s %15s   %s\n' "$label" "${T[$what]}" "$(mib "${M[$what]}")" "${times[$what]}"
    done
    printf '%-34s %10s\n' "  ours without the script's waits" "$quiet"
    echo "ratios: time ours/NSIS $(ratio "${T[quor]}" "${T[nsis]}"), without the waits $(ratio "$quiet" "${T[nsis]}")," \
         "ours/7zz $(ratio "${T[quor]}" "${T[7zz]}"); memory ours/NSIS $(ratio "${M[quor]}" "${M[nsis]}")," \
         "ours - payload $(awk -v m="${M[quor]}" -v p="$packed" 'BEGIN { printf "%.1f MiB", (m * 1024 - p) / 1048576 }')"
  )
  "$ROOT/tools/wine-env.sh" stop "$work/wine" >/dev/null
}

for p in "${PRODUCTS[@]}"; do bench "$p"; done
echo "(the shipped install script sleeps $WAITS s of its own: two Sleep(2000) while it ends the product)"
