#!/usr/bin/env bash
# scratch_prefix.sh DIR TEST_EXE
# Runs TEST_EXE's ScratchPrefix tests in a Wine prefix of their own under DIR (made
# once), because they change machine-wide settings: the Windows version Wine reports
# (win7, win10, winxp) and a second fixed drive D: with and without "Program Files".
set -u
dir=$1 exe=$2
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
export WINEARCH=win32 WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

if [ ! -f "$WINEPREFIX/.quor-ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null
  wineserver -w
  touch "$WINEPREFIX/.quor-ready"
fi
start_server() {  # drives are read when the server and its services start
  setsid wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
}
rm -f "$WINEPREFIX/dosdevices/d:"
start_server
trap 'wineserver -k >/dev/null 2>&1' EXIT  # this prefix is ours alone

rc=0
run() {  # run FILTER VAR=VALUE...
  local filter=$1
  shift
  env "$@" wine "$exe" --gtest_filter="$filter" || rc=1
}

for pair in win7:6 win10:6 winxp:5; do
  version=${pair%%:*} major=${pair##*:}
  wine reg add 'HKCU\Software\Wine' /v Version /d "$version" /f >/dev/null 2>&1 </dev/null
  echo "== Windows version $version"
  run ScratchPrefix.OsVersion QUOR_EXPECT_OSVERSION="$major"
done
wine reg delete 'HKCU\Software\Wine' /v Version /f >/dev/null 2>&1 </dev/null

wineserver -k >/dev/null 2>&1
wineserver -w
mkdir -p "$dir/ddrive/Program Files"
ln -sfn "$dir/ddrive" "$WINEPREFIX/dosdevices/d:"
start_server
echo "== second fixed drive holding Program Files"
run ScratchPrefix.DriverInstallPath QUOR_EXPECT_DRIVE=D
rmdir "$dir/ddrive/Program Files"
echo "== second fixed drive without it"
run ScratchPrefix.DriverInstallPath QUOR_EXPECT_DRIVE=C
rm -f "$WINEPREFIX/dosdevices/d:"
exit $rc
