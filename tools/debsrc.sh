# Sourced by tools/setup.sh. apt-get source needs deb-src entries; Debian 12 keeps
# its sources either in the deb822 file sources.list.d/debian.sources or, when
# installed from its installer, in the classic sources.list.
#
# enable_deb_src APT_DIR: adds the type deb-src to debian.sources, and gives each
# active "deb" line of a sources.list without any deb-src line a deb-src twin in a
# file of its own (sources.list.d/quorinstaller-deb-src.list; cdrom lines have no
# sources). Returns 0 when it changed something (apt-get update is then due), 1
# otherwise. Runs its writes through $SUDO.
enable_deb_src() {
  local apt=$1 changed=1
  local modern="$apt/sources.list.d/debian.sources"
  if [ -f "$modern" ] && ! grep -q 'deb-src' "$modern" && grep -q '^Types: deb$' "$modern"; then
    ${SUDO:-} sed -i 's/^Types: deb$/Types: deb deb-src/' "$modern"
    changed=0
  fi
  local classic="$apt/sources.list" twin="$apt/sources.list.d/quorinstaller-deb-src.list"
  if [ -f "$classic" ] && [ ! -f "$twin" ] &&
     ! grep -Eq '^[[:space:]]*deb-src[[:space:]]' "$classic"; then
    local lines
    lines=$(sed -nE 's/^[[:space:]]*deb([[:space:]]+)/deb-src\1/p' "$classic" | grep -v 'cdrom:' || true)
    if [ -n "$lines" ]; then
      ${SUDO:-} mkdir -p "$apt/sources.list.d"
      printf '%s\n' "$lines" | ${SUDO:-} tee "$twin" >/dev/null
      changed=0
    fi
  fi
  return $changed
}
