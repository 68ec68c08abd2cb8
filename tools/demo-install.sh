#!/usr/bin/env bash
# demo-install.sh BUILD: a silent install of the built installer in a fresh private
# Wine prefix, then what it did: the run, the installed files, the install log.
set -uo pipefail
BUILD=$(cd "$1" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)
ENV_DIR="$BUILD/wine-demo"
"$ROOT/tools/wine-env.sh" start "$ENV_DIR" >/dev/null || exit 1
trap '"$ROOT/tools/wine-env.sh" stop "$ENV_DIR"' EXIT
export WINEARCH=win32 WINEPREFIX="$ENV_DIR/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY="$(cat "$ENV_DIR/display")"

exe_win="Z:$(echo "$BUILD/bin/quorinstaller.exe" | tr / '\\')"
echo "== silent install: quorinstaller.exe /InstallSlience true /InstallListenWnd <listener>"
wine "$BUILD/tests-bin/qrun.exe" "$exe_win" /InstallSlience true
status=$?

c="$WINEPREFIX/drive_c"
target="$c/Program Files/MirelTarvo"
echo "== install folder C:\\Program Files\\MirelTarvo"
if [ -d "$target" ]; then (cd "$target" && find . -type f | sort | sed 's|^\./|  |'); else echo "  (not created)"; fi
log=$(find "$c/users" -name 'MirelTarvoInstall_*.log' 2>/dev/null | head -n1)
if [ -n "$log" ]; then
  echo "== install log ${log#$WINEPREFIX/}"
  tail -n 15 "$log" | sed 's/^/  /'
else
  echo "== install log: none written"
fi
exit $status
