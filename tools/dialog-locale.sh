# Sourced by the scripts that show the installer's window to people or to pictures:
# Wine's own dialogs (message boxes, the folder picker) draw Chinese as empty boxes
# unless the Wine processes run in a Chinese locale. Wine's ANSI code page is then 936
# (1252 elsewhere). tools/setup.sh generates the locale; without it a note says so.
if locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
  export LC_ALL=zh_CN.UTF-8
else
  echo "note: no zh_CN.UTF-8 locale (tools/setup.sh makes it): dialogs draw Chinese as empty boxes" >&2
fi
