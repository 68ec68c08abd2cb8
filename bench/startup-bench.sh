#!/usr/bin/env bash
# bench/startup-bench.sh [BUILD_DIR]
# Start-up of the interactive installer under Wine: the time from process creation to
# its first painted window (bin/quorinstaller.exe without switches, its "CDlgInstall"
# window visible after the first UpdateLayeredWindow), beside a bare program that shows
# one 548 x 400 layered window, timed the same way in the same run, taking turns. The
# difference is the installer's own share (goal: under 60 ms). Best and median of
# QUOR_BENCH_ROUNDS rounds, in a Wine prefix and Xvfb of its own; nothing asserted.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
ROUNDS=${QUOR_BENCH_ROUNDS:-15}
GOAL_MS=60

ninja -C "$BUILD" quorinstaller qkeeper startup_bench startup_bare >/dev/null
env_dir="$BUILD/wine-startup"
"$ROOT/tools/wine-env.sh" start "$env_dir" "$BUILD/tests-bin/qkeeper.exe" >/dev/null
trap '"$ROOT/tools/wine-env.sh" stop "$env_dir"' EXIT
export WINEARCH=win32 WINEPREFIX="$env_dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export DISPLAY="$(cat "$env_dir/display")"

win() { echo "Z:${1//\//\\}"; }
out=$(wine "$BUILD/tests-bin/startup_bench.exe" "$ROUNDS" \
  bare "$(win "$BUILD/tests-bin/startup_bare.exe")" StartupBare \
  installer "$(win "$BUILD/bin/quorinstaller.exe")" CDlgInstall </dev/null)

echo "$out" | awk -v rounds="$ROUNDS" -v goal="$GOAL_MS" '
  /^bare_ms/      { bb = $2; bm = $3; bw = $4 }
  /^installer_ms/ { ib = $2; im = $3; iw = $4 }
  END {
    printf "process creation to first painted window under Wine (best / median of %d rounds, ms)\n", rounds
    printf "  bare layered window:    %7.1f / %7.1f  (warm-up %.1f)\n", bb, bm, bw
    printf "  installer (CDlgInstall):%7.1f / %7.1f  (warm-up %.1f)\n", ib, im, iw
    printf "  installer own share:    %7.1f (median difference; goal under %d: %s)\n", im - bm, goal,
      (im - bm < goal) ? "met" : "not met"
  }'
