#!/usr/bin/env bash
# enable_deb_src (tools/debsrc.sh) on made-up apt folders: the classic sources.list
# of an installer-made Debian 12, the deb822 file of a cloud image, both done once.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/debsrc.sh"
SUDO=""
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

new_apt() { rm -rf "$work/apt"; mkdir -p "$work/apt/sources.list.d"; }
twin="sources.list.d/quorinstaller-deb-src.list"

# Classic sources.list: each active deb line gets a deb-src twin (options kept,
# comments and cdrom lines left out); a second run changes nothing.
new_apt
cat >"$work/apt/sources.list" <<'LIST'
# deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_]/ bookworm main
deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_]/ bookworm main
deb http://deb.debian.org/debian/ bookworm main non-free-firmware
  deb [arch=amd64,i386] http://security.debian.org/debian-security bookworm-security main
LIST
enable_deb_src "$work/apt" || fail "classic: nothing changed"
expected=$'deb-src http://deb.debian.org/debian/ bookworm main non-free-firmware\ndeb-src [arch=amd64,i386] http://security.debian.org/debian-security bookworm-security main'
[ "$(cat "$work/apt/$twin" 2>/dev/null)" = "$expected" ] || fail "classic: twin file is [$(cat "$work/apt/$twin" 2>/dev/null)]"
enable_deb_src "$work/apt" && fail "classic: second run changed something"

# Classic sources.list that already has deb-src lines: left alone.
new_apt
printf 'deb http://deb.debian.org/debian bookworm main\ndeb-src http://deb.debian.org/debian bookworm main\n' >"$work/apt/sources.list"
enable_deb_src "$work/apt" && fail "classic with deb-src: changed something"
[ -f "$work/apt/$twin" ] && fail "classic with deb-src: twin file made"

# deb822 debian.sources: the type is added once.
new_apt
printf 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\n' \
  >"$work/apt/sources.list.d/debian.sources"
enable_deb_src "$work/apt" || fail "deb822: nothing changed"
grep -qx 'Types: deb deb-src' "$work/apt/sources.list.d/debian.sources" || fail "deb822: type not added"
enable_deb_src "$work/apt" && fail "deb822: second run changed something"
[ "$(grep -c deb-src "$work/apt/sources.list.d/debian.sources")" = 1 ] || fail "deb822: type added twice"

# No sources at all: nothing to do.
new_apt
enable_deb_src "$work/apt" && fail "empty: changed something"

[ $failures -eq 0 ] && echo "debsrc: all cases passed"
exit $((failures > 0))
