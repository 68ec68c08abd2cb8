#!/usr/bin/env bash
# install-bench.sh [BUILD]: the whole silent install beside NSIS and native 7-Zip.
# A generated product of about 180 MB (packing to about 60 MB) is built into an
# installer of its own (BUILD/bench/build, with QUOR_PRODUCT_DIR), into an NSIS 3
# installer (LZMA, solid) and kept as the plain 7z archive of that payload. Then, in
# one private Wine prefix without a display, it times and measures (wall time, peak
# resident memory of the process):
#   quorinstaller.exe -path:C:\bench\quor /InstallSlience true
#   nsis-setup.exe /S /D=C:\bench\nsis
#   7zz x -mmt1 (native, no Wine) of the same archive
# and prints the figures with their ratios. Not a test: nothing is asserted.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK="$BUILD/bench"
mkdir -p "$WORK"

product="$WORK/product"
if [ ! -f "$product/.ready" ]; then
  echo "== generating the product in $product"
  rm -rf "$product"
  python3 "$ROOT/bench/gen-payload.py" "$product/gen"
  cp "$BUILD"/demo-product/* "$product/"  # the demo programs, so the shipped scripts find theirs
  touch "$product/.ready"
fi
unpacked=$(du -sb --exclude=.ready "$product" | cut -f1)

echo "== building an installer of that product ($WORK/build)"
cmake -S "$ROOT" -B "$WORK/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-i686-mingw32.cmake" \
  -DQUOR_PRODUCT_DIR="$product" -DBUILD_TESTING=OFF >/dev/null
ninja -C "$WORK/build" quorinstaller >/dev/null
installer="$WORK/build/bin/quorinstaller.exe"
archive="$WORK/build/resources/generated/app.7z.plain.7z"

nsis_exe="$WORK/nsis-setup.exe"
if [ ! -f "$nsis_exe" ] || [ "$nsis_exe" -ot "$product/.ready" ]; then
  echo "== building the NSIS installer (makensis $(makensis -VERSION), LZMA solid)"
  cat >"$WORK/bench.nsi" <<NSI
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
  makensis -V1 "$WORK/bench.nsi"
fi

"$ROOT/tools/wine-env.sh" start "$WORK/wine" >/dev/null
trap '"$ROOT/tools/wine-env.sh" stop "$WORK/wine"' EXIT
export WINEARCH=win32 WINEPREFIX="$WORK/wine/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY  # no display: nothing waits on a window
c="$WINEPREFIX/drive_c"

# measure NAME COMMAND...: runs it once under GNU time; sets T_<NAME> (s) and M_<NAME> (KiB).
measure() {
  local name=$1; shift
  local out="$WORK/time-$name.txt"
  /usr/bin/time -f '%e %M' -o "$out" "$@" >"$WORK/out-$name.txt" 2>&1 || echo "  ($name exited $?)"
  read -r t m <"$out"
  printf -v "T_$name" '%s' "$t"
  printf -v "M_$name" '%s' "$m"
}

for key in 'HKLM\SOFTWARE\MirelTarvo' 'HKCU\SOFTWARE\MirelTarvo' \
           'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\MirelTarvo'; do
  wine reg delete "$key" /f >/dev/null 2>&1 || true
done
rm -rf "$c/bench" "$WORK/7zz-out"
mkdir -p "$c/bench"

echo "== running"
measure wine wine cmd /c exit
measure quor wine "$installer" '-path:C:\bench\quor' /InstallSlience true
measure nsis wine "$nsis_exe" /S '/D=C:\bench\nsis'
measure 7zz 7zz x -mmt1 -y -bd -o"$WORK/7zz-out" "$archive"

size() { du -sb "$1" 2>/dev/null | cut -f1; }
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

echo
echo "payload: $(mb "$unpacked") unpacked; 7z archive $(mb "$(stat -c %s "$archive")") (-mx=7, solid blocks of 16 MB);"
echo "         NSIS installer $(mb "$(stat -c %s "$nsis_exe")"); our installer $(mb "$(stat -c %s "$installer")")"
echo "installed: ours $(mb "$(size "$c/bench/quor")"), NSIS $(mb "$(size "$c/bench/nsis")"), 7zz $(mb "$(size "$WORK/7zz-out")")"
echo
printf '%-34s %10s %14s\n' "run" "wall (s)" "peak RSS (MB)"
printf '%-34s %10s %14.1f\n' "quorinstaller /InstallSlience true" "$T_quor" "$(awk -v k="$M_quor" 'BEGIN{print k/1024}')"
printf '%-34s %10s %14.1f\n' "NSIS 3.08 /S" "$T_nsis" "$(awk -v k="$M_nsis" 'BEGIN{print k/1024}')"
printf '%-34s %10s %14.1f\n' "7zz x -mmt1 (native)" "$T_7zz" "$(awk -v k="$M_7zz" 'BEGIN{print k/1024}')"
printf '%-34s %10s %14.1f\n' "(wine cmd /c exit, for scale)" "$T_wine" "$(awk -v k="$M_wine" 'BEGIN{print k/1024}')"
echo
echo "ratios: time ours/NSIS $(ratio "$T_quor" "$T_nsis"), ours/7zz $(ratio "$T_quor" "$T_7zz");" \
     "memory ours/NSIS $(ratio "$M_quor" "$M_nsis"), ours/7zz $(ratio "$M_quor" "$M_7zz")"
echo "(the shipped install script sleeps 4 s of its own: two Sleep(2000) while it ends the product)"
