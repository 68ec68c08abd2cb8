#!/usr/bin/env bash
# demo-install.sh BUILD [interactive]: the main job of ./build.sh. A silent install of
# the demo product with the built installer into a private Wine prefix (BUILD/wine-demo;
# set QUOR_DEMO_FRESH=1 to start from a new one), then what the install did: the run
# (message boxes, the listener notice, the exit code), the installed files, the
# registry values, the shortcuts and the install log.
# interactive: the same install through the installer's window on the prefix's Xvfb
# display, clicked through as a user would (install button, then the product started
# from the completion page), with a picture of each page in BUILD/screenshots.
set -uo pipefail
BUILD=$(cd "$1" && pwd)
MODE=${2:-silent}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
ENV_DIR="$BUILD/wine-demo"
# The window's own message boxes and the folder picker draw Chinese in a Chinese locale.
[ "$MODE" = interactive ] && . "$ROOT/tools/dialog-locale.sh"
[ "${QUOR_DEMO_FRESH:-0}" = 1 ] && rm -rf "$ENV_DIR/prefix"
"$ROOT/tools/wine-env.sh" start "$ENV_DIR" >/dev/null || exit 1
trap '"$ROOT/tools/wine-env.sh" stop "$ENV_DIR"' EXIT
export WINEARCH=win32 WINEPREFIX="$ENV_DIR/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export DISPLAY="$(cat "$ENV_DIR/display")"
c="$WINEPREFIX/drive_c"

winreg() {  # prints one key's values (exported, so texts keep their characters)
  local file="$ENV_DIR/key.reg"
  rm -f "$file"
  if ! wine reg export "$1" "$(winepath -w "$file" 2>/dev/null)" /y >/dev/null 2>&1 || [ ! -s "$file" ]; then
    echo "  $1: (none)"
    return
  fi
  iconv -f UTF-16LE -t UTF-8 "$file" | tr -d '\r' | python3 -c '
import re, sys
for line in sys.stdin:
    line = line.rstrip("\n").lstrip("\ufeff")
    if line.startswith("["):
        print("  " + line.strip("[]"))
        continue
    m = re.match(r"\"((?:[^\"\\]|\\.)*)\"=(.*)$", line)
    if not m:
        continue
    name, data = m.group(1), m.group(2)
    if data.startswith("dword:"):
        data = str(int(data[6:], 16))
    elif data.startswith("\""):
        data = data[1:-1].replace("\\\\", "\\").replace("\\\"", "\"")
    print("      %-22s %s" % (name, data))
'
}

earlier=$(LC_ALL=C.UTF-8 wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\MirelTarvo' /v InstallLocation 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
exe_win="Z:$(echo "$BUILD/bin/quorinstaller.exe" | tr / '\\')"
echo "== prefix $WINEPREFIX"
[ -n "$earlier" ] && echo "== an earlier install is there ($earlier): this one installs over it"
run_log="$ENV_DIR/last-run.txt"
# The statistics-library stand-in records each call it receives here.
record="$ENV_DIR/rovstat.record"
rm -f "$record"
export ROVSTAT_RECORD="$(winepath -w "$record" 2>/dev/null)"
if [ "$MODE" = interactive ]; then
  echo "== interactive install: quorinstaller.exe /InstallListenWnd <listener window>, clicked through"
  mkdir -p "$BUILD/screenshots"
  wine "$BUILD/tests-bin/qrun.exe" --interactive "$(winepath -w "$BUILD/screenshots" 2>/dev/null)" \
    "$exe_win" >"$run_log" 2>&1
else
  echo "== silent install: quorinstaller.exe /InstallSlience true /InstallListenWnd <listener window>"
  wine "$BUILD/tests-bin/qrun.exe" "$exe_win" /InstallSlience true >"$run_log" 2>&1
fi
status=$?
tr -d '\r' <"$run_log" | grep -E '^== (debug|message|listener|exit|screenshot|the installer)' | sed 's/^== /  /'
echo "  (every debug line: $run_log)"
code=$(tr -d '\r' <"$run_log" | sed -n 's/^== exit code \([0-9]*\).*/\1/p')

target=$(LC_ALL=C.UTF-8 wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\MirelTarvo' /v InstallLocation 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
[ -z "$target" ] && target='C:\Program Files\Ombrel\MirelTarvo'
unix_target="$c/$(echo "${target#?:\\}" | tr '\\' /)"
echo "== files in $target"
if [ -d "$unix_target" ]; then
  (cd "$unix_target" && find . -type f -printf '  %-28P %10s bytes\n' | sort)
else
  echo "  (not created)"
fi

echo "== registry"
winreg 'HKLM\SOFTWARE\MirelTarvo'
winreg 'HKCU\SOFTWARE\MirelTarvo'
winreg 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\MirelTarvo'
echo "  start with Windows (HKCU\Software\Microsoft\Windows\CurrentVersion\Run):"
winreg 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' | grep -E '^ +MirelTarvo ' || echo "      (no MirelTarvo value)"

echo "== shortcuts"
found=0
while IFS= read -r -d '' link; do
  echo "  C:\\$(echo "${link#$c/}" | tr / '\\')"
  found=1
done < <(find "$c/users" "$c/ProgramData" -name '*.lnk' \( -path '*Desktop*' -o -path '*Start Menu*' -o -path '*Quick Launch*' \) -print0 2>/dev/null)
[ "$found" = 0 ] && echo "  (none)"

if [ -f "$record" ]; then
  echo "== the install report, as the statistics-library stand-in recorded it (export, thread, arguments)"
  tr -d '\r' <"$record" | sed 's/^/  /'
fi

log=$(find "$c/users" -name 'MirelTarvoInstall_*.log' -printf '%T@ %p\n' 2>/dev/null | sort -n | tail -n1 | cut -d' ' -f2-)
if [ -n "$log" ]; then
  echo "== install log C:\\$(echo "${log#$c/}" | tr / '\\')"
  echo "   ($log), last lines:"
  tail -n 12 "$log" | tr -d '\r' | sed 's/^/  /'
else
  echo "== install log: none written"
fi
[ "$status" = 0 ] && [ -n "$code" ] && exit "$code"
exit "${status:-1}"
