#!/usr/bin/env bash
# bench/skinimage-bench.sh [BUILD_DIR] [SCALE]
# Skin images under Wine, through a window manager: parsing every image descriptor of
# the shipped skin (about 30) at 150 % and loading each image once, as a window's first
# paint does, with the skin archive kept open in memory; and the render of the
# 548 x 400 start-page SVG alone and through the whole loader (render, PNG round
# trip, conversion).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
SCALE=${2:-150}
ROUNDS=${QUOR_BENCH_ROUNDS:-20}

ninja -C "$BUILD" skinimage_bench installer_resources >/dev/null
"$ROOT/tools/wine-env.sh" start "$BUILD/wine" >/dev/null

win() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); echo "Z:${p//\//\\}"; }
skin=$BUILD/resources/generated/skin.zip
svg=$ROOT/resources/skin/artwork/BkViewInit.svg
out=$("$BUILD/wine-run.sh" "$BUILD/tests-bin/skinimage_bench.exe" "$(win "$skin")" "$SCALE" \
  "$(win "$svg")" "$ROUNDS")

echo "$out" | awk -v scale="$SCALE" -v rounds="$ROUNDS" '
  /^descriptors/ { d = $2; i = $4; px = $6 }
  /^parse_ms/    { pb = $2; pm = $3 }
  /^load_ms/     { lb = $2; lm = $3 }
  /^svg /        { size = $2 }
  /^svg_render/  { rb = $2; rm = $3 }
  /^svg_load/    { sb = $2; sm = $3 }
  END {
    printf "skin at %d %%: %d descriptors, %d images, %.1f Mpixel (best / median of %d rounds)\n", scale, d, i, px / 1e6, rounds
    printf "  parse all descriptors:   %8.3f / %8.3f ms  (%.1f us each)\n", pb, pm, 1000 * pm / d
    printf "  load all images:         %8.3f / %8.3f ms  (%.2f ms each)\n", lb, lm, lm / i
    printf "SVG %s at 100 %%:\n", size
    printf "  render (nanosvg):        %8.3f / %8.3f ms\n", rb, rm
    printf "  whole loader:            %8.3f / %8.3f ms\n", sb, sm
  }'
