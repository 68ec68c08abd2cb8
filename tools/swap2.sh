#!/usr/bin/env bash
# swap2.sh IN OUT: copies IN to OUT with its first two bytes exchanged.
set -euo pipefail
in=$1 out=$2
size=$(stat -c %s "$in")
if [ "$size" -lt 2 ]; then cp "$in" "$out"; exit 0; fi
{ dd if="$in" bs=1 skip=1 count=1 status=none
  dd if="$in" bs=1 skip=0 count=1 status=none
  tail -c +3 "$in"; } > "$out.tmp"
mv "$out.tmp" "$out"
