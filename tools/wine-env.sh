#!/usr/bin/env bash
# wine-env.sh start|stop DIR [KEEPER]
# start: makes the private Wine prefix DIR/prefix once (quiet, no crash dialog, fonts),
#        starts one Xvfb on a free display (DIR/display) and a detached wineserver.
# stop:  ends that Xvfb and the prefix's wineserver (and so every program of the prefix).
set -u
cmd=$1 dir=$2 keeper=${3:-}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
export WINEARCH=win32 WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY

make_prefix() {
  # The marker names the settings' version: a prefix of older settings is made again.
  [ -f "$WINEPREFIX/.quor-ready-4" ] && return 0
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null
  wineserver -w
  # UTF-16 with its byte-order mark: regedit reads a REGEDIT4 file in the ANSI code
  # page, which would lose the CJK face name.
  local reg="$dir/prefix-settings.reg"
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

; Without a window manager Wine waits 2 s for each closing window it manages.
[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

; Wine links COM1 to the machine's serial port (and AUX and PRN to COM1 and LPT1): in
; the tests' prefix every port a device name can reach leads to /dev/null.
[HKEY_LOCAL_MACHINE\Software\Wine\Ports]
"COM1"="/dev/null"
"COM2"="/dev/null"
"COM3"="/dev/null"
"COM4"="/dev/null"
"COM5"="/dev/null"
"COM6"="/dev/null"
"COM7"="/dev/null"
"COM8"="/dev/null"
"COM9"="/dev/null"
"LPT1"="/dev/null"
"LPT2"="/dev/null"
"LPT3"="/dev/null"
"LPT4"="/dev/null"
"LPT5"="/dev/null"
"LPT6"="/dev/null"
"LPT7"="/dev/null"
"LPT8"="/dev/null"
"LPT9"="/dev/null"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"微软雅黑"="WenQuanYi Micro Hei"
"Microsoft YaHei"="WenQuanYi Micro Hei"
"Arial"="Liberation Sans"
"Microsoft Sans Serif"="Tahoma"

REG
  } >"$reg"
  wine regedit /S "$reg" >/dev/null 2>&1 </dev/null
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp -n /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
  for f in /usr/share/fonts/truetype/wqy/wqy-microhei.ttc; do [ -f "$f" ] && cp -n "$f" "$fonts/"; done
  wineserver -w
  touch "$WINEPREFIX/.quor-ready-4"
}

# Wine links the user's Desktop, Documents and the like to the Unix home folder; an
# install would then put its shortcuts there. Each becomes a folder of the prefix.
own_user_folders() {
  local link
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    [ -L "$link" ] || continue
    rm -f "$link" && mkdir -p "$link"
  done
}

start_xvfb() {
  if [ -f "$dir/xvfb.pid" ] && kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null; then return 0; fi
  # Xvfb picks a free display itself and writes its number: no race with other runs.
  rm -f "$dir/display" "$dir/display.num"
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display.num" </dev/null >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 1 100); do
    [ -s "$dir/display.num" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! kill -0 "$pid" 2>/dev/null || [ ! -s "$dir/display.num" ]; then
    echo "wine-env: Xvfb did not start" >&2
    return 1
  fi
  echo "$pid" >"$dir/xvfb.pid"
  echo ":$(tr -d '[:space:]' <"$dir/display.num")" >"$dir/display"
  # The server must answer on its socket (a server that is just going away elsewhere
  # may take the socket's name with it).
  for _ in $(seq 1 50); do
    DISPLAY="$(cat "$dir/display")" xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "wine-env: Xvfb on $(cat "$dir/display") does not answer" >&2
  stop_xvfb
  return 1
}

stop_xvfb() {
  [ -f "$dir/xvfb.pid" ] || return 0
  local pid; pid=$(cat "$dir/xvfb.pid")
  kill "$pid" 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$dir/xvfb.pid" "$dir/display" "$dir/display.num"
}

# True when this prefix's desktop process runs.
desktop_running() {
  local pid
  for pid in $(pgrep -f 'explorer.exe /desktop'); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

case "$cmd" in
  start)
    # Every Wine program of the prefix sees the display: the desktop process that the
    # first of them starts serves them all, and one started without the display would
    # leave every later window without one.
    start_xvfb || start_xvfb || exit 1
    export DISPLAY="$(cat "$dir/display")"
    make_prefix || exit 1
    own_user_folders
    # A running wineserver and services, detached from the caller's output.
    setsid wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    # The desktop process is started by the first program that needs a window; one
    # started without the display would leave every later window without one.
    setsid wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &
    for _ in $(seq 1 100); do
      desktop_running && break
      sleep 0.1
    done
    # A program that stays, so the desktop (and its display) lasts the whole run.
    if [ -n "$keeper" ] && [ -f "$keeper" ]; then
      setsid wine "$keeper" </dev/null >/dev/null 2>&1 &
    fi
    echo "wine-env: prefix $WINEPREFIX, display $(cat "$dir/display")"
    ;;
  stop)
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    stop_xvfb
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
