#!/usr/bin/env bash
# window_env.sh DIR KEEPER EXE DPI:FILTER...
# Runs EXE's gtest cases matching FILTER once per screen DPI, in a Wine environment of
# their own under DIR (prefix, Xvfb and desktop of tools/wine-env.sh): the DPI
# (LogPixels) belongs to the whole prefix, and real input and screen pictures want a
# screen that no other test's windows or message boxes share. Each run sees
# QUOR_SCREEN_DPI. They run in the Chinese locale of tools/dialog-locale.sh, so that
# message boxes and the folder picker draw their Chinese text.
set -u
dir=$1 keeper=$2 exe=$3
shift 3
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/dialog-locale.sh"
"$root/tools/wine-env.sh" start "$dir" "$keeper" || exit 1
trap '"$root/tools/wine-env.sh" stop "$dir"' EXIT
dir=$(cd "$dir" && pwd)
export WINEARCH=win32 WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export DISPLAY="$(cat "$dir/display")"

rc=0
for run in "$@"; do
  dpi=${run%%:*} filter=${run#*:}
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null
  echo "== screen at $dpi DPI: $filter"
  QUOR_SCREEN_DPI=$dpi wine "$exe" --gtest_filter="$filter" </dev/null || rc=1
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 </dev/null
exit $rc
