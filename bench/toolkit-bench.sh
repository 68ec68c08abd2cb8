#!/usr/bin/env bash
# bench/toolkit-bench.sh [BUILD_DIR]
# The toolkit under Wine: a 40-control window (layouts, labels, buttons, options,
# check boxes, progress, tab layout; colours, rounded backgrounds, GDI+ text) built
# from its XML and painted the first time, beside a bare layered window of the same
# size pushed once in the same run. Best and median of QUOR_BENCH_ROUNDS rounds.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
ROUNDS=${QUOR_BENCH_ROUNDS:-20}

ninja -C "$BUILD" uiwindow_bench >/dev/null
"$ROOT/tools/wine-env.sh" start "$BUILD/wine" >/dev/null

out=$("$BUILD/wine-run.sh" "$BUILD/tests-bin/uiwindow_bench.exe" "$ROUNDS")

echo "$out" | awk -v rounds="$ROUNDS" '
  /^controls/  { n = $2 }
  /^build_ms/  { bb = $2; bm = $3 }
  /^window_ms/ { wb = $2; wm = $3 }
  /^bare_ms/   { rb = $2; rm = $3 }
  /^first_ms/  { f = $2 }
  END {
    printf "%d-control window at 100 %% (best / median of %d rounds, ms)\n", n, rounds
    printf "  XML to laid-out tree:           %8.3f / %8.3f\n", bb, bm
    printf "  create, build, first paint:     %8.3f / %8.3f  (first round %.3f)\n", wb, wm, f
    printf "  bare layered window, one push:  %8.3f / %8.3f\n", rb, rm
    printf "  ratio window / bare (median):   %8.2f\n", wm / rm
  }'
