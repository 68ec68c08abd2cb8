#!/usr/bin/env bash
# ./build.sh        set up the machine, build, and run the main job: a silent install
#                   of the demo product under Wine, printing what it did.
# ./build.sh interactive
#                   the same install through the installer's window under Xvfb,
#                   clicked through as a user would; pictures of its pages in
#                   build/screenshots.
# ./build.sh test   set up the machine, build, and run every test.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
BUILD="${QUOR_BUILD_DIR:-$ROOT/build}"
mode="${1:-run}"

bash "$ROOT/tools/setup.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-i686-mingw32.cmake" >/dev/null
cmake --build "$BUILD" -- -k 0

case "$mode" in
  run)  exec bash "$ROOT/tools/demo-install.sh" "$BUILD" ;;
  interactive) exec bash "$ROOT/tools/demo-install.sh" "$BUILD" interactive ;;
  test) cd "$BUILD" && exec ctest --output-on-failure -j "$(nproc)" ;;
  *)    echo "usage: $0 [interactive|test]" >&2; exit 2 ;;
esac
