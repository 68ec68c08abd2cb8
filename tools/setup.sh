#!/usr/bin/env bash
# Prepares a Debian 12 machine to build and test the installer: packages, and the
# third-party sources fetched with apt-get source into a cache outside the tree.
# Idempotent: every step checks first. Run as root (or with sudo available).
set -euo pipefail

CACHE="${QUOR_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorinstaller}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
# shellcheck source=tools/debsrc.sh
. "$(dirname "${BASH_SOURCE[0]}")/debsrc.sh"

PACKAGES=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  libz-mingw-w64-dev
  wine wine32 xvfb xauth x11-utils fonts-wqy-microhei
  7zip dpkg-dev cmake ninja-build make gcc-multilib
  libspdlog-dev libfmt-dev libstb-dev googletest
  nsis python3 procps
  librsvg2-bin qrencode
  locales
)

need_install=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need_install+=("$p")
done

if [ ${#need_install[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  enable_deb_src /etc/apt || true
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${need_install[@]}" >/dev/null
fi

# Wine's own dialogs (message boxes, the folder picker) draw Chinese only in a Chinese
# locale: the window tests and the interactive demo run in zh_CN.UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
  grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
    echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi

# deb-src is also needed when the packages were already there.
if enable_deb_src /etc/apt; then
  $SUDO apt-get update -qq
fi

# Source packages, one folder per package and version: <cache>/src/<pkg>-<version>.
mkdir -p "$CACHE/src"
fetch_source() {
  local pkg=$1 ver dir
  ver=$(apt-cache showsrc "$pkg" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n1)
  [ -n "$ver" ] || { echo "setup: no source for $pkg" >&2; return 1; }
  dir="$CACHE/src/$pkg-$ver"
  if [ ! -f "$dir/.complete" ]; then
    rm -rf "$dir" "$dir.tmp"; mkdir -p "$dir.tmp"
    (cd "$dir.tmp" && apt-get source -qq "$pkg=$ver" >/dev/null 2>&1)
    local top; top=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)
    mv "$top" "$dir"; rm -rf "$dir.tmp"; touch "$dir/.complete"
  fi
  ln -sfn "$dir" "$CACHE/src/$pkg"
}
for pkg in lua5.2 7zip curl pugixml; do fetch_source "$pkg"; done

# zlib's minizip (the skin archive reader), from the release suite: the mirror lacks the
# tarball of the later security update, which changes only the zip writer.
zlib_dir="$CACHE/src/zlib-bookworm"
if [ ! -f "$zlib_dir/.complete" ]; then
  rm -rf "$zlib_dir" "$zlib_dir.tmp"; mkdir -p "$zlib_dir.tmp"
  (cd "$zlib_dir.tmp" && apt-get source -qq zlib/bookworm >/dev/null 2>&1)
  top=$(find "$zlib_dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)
  mv "$top" "$zlib_dir"; rm -rf "$zlib_dir.tmp"; touch "$zlib_dir/.complete"
fi
ln -sfn "$zlib_dir" "$CACHE/src/zlib"

# nanosvg (SVG skin images): only its two headers and licence out of wxWidgets' source.
wx_ver=$(apt-cache showsrc wxwidgets3.2 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n1)
[ -n "$wx_ver" ] || { echo "setup: no source for wxwidgets3.2" >&2; exit 1; }
nsvg_dir="$CACHE/src/nanosvg-wxwidgets3.2-$wx_ver"
if [ ! -f "$nsvg_dir/.complete" ]; then
  rm -rf "$nsvg_dir" "$nsvg_dir.tmp"; mkdir -p "$nsvg_dir.tmp"
  (cd "$nsvg_dir.tmp" && apt-get source -qq --download-only "wxwidgets3.2=$wx_ver" >/dev/null 2>&1)
  tar -xJf "$nsvg_dir.tmp"/*.orig.tar.xz -C "$nsvg_dir.tmp" --wildcards \
    '*/3rdparty/nanosvg/src/*' '*/3rdparty/nanosvg/LICENSE.txt'
  mv "$nsvg_dir.tmp"/*/3rdparty/nanosvg "$nsvg_dir"; rm -rf "$nsvg_dir.tmp"; touch "$nsvg_dir/.complete"
fi
ln -sfn "$nsvg_dir" "$CACHE/src/nanosvg"

# A minimal static libcurl for the target (HTTP only, no TLS, no optional libraries).
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
curl_src=$(readlink -f "$CACHE/src/curl")
curl_out="$CACHE/build/$(basename "$curl_src")-i686-w64-mingw32"
mkdir -p "$CACHE/build"
if [ ! -f "$curl_out/.complete" ]; then
  rm -rf "$curl_out" "$curl_out.work"
  cmake -S "$curl_src" -B "$curl_out.work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-i686-mingw32.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$curl_out" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DHTTP_ONLY=ON \
    -DCURL_USE_OPENSSL=OFF -DCURL_USE_SCHANNEL=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
    -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF \
    -DENABLE_MANUAL=OFF -DCURL_DISABLE_LDAP=ON -DENABLE_UNIX_SOCKETS=OFF -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none \
    >"$curl_out.log" 2>&1 || { cat "$curl_out.log" >&2; exit 1; }
  cmake --build "$curl_out.work" --target install >>"$curl_out.log" 2>&1 || { tail -n 40 "$curl_out.log" >&2; exit 1; }
  rm -rf "$curl_out.work"; touch "$curl_out/.complete"
fi
ln -sfn "$curl_out" "$CACHE/build/curl"

echo "setup: ready (cache $CACHE)"
