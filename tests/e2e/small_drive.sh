#!/usr/bin/env bash
# small_drive.sh mount|unmount DIR PREFIX LETTER SIZE
# mount:   a tmpfs of SIZE (tmpfs counts 4 KiB pages) at DIR, seen in the Wine prefix
#          PREFIX as drive LETTER: (a drive that fills up); run as root.
# unmount: the drive's link and the mount removed again.
set -u
cmd=$1 dir=$2 prefix=$3 letter=$4 size=${5:-8M}
link="$prefix/dosdevices/$letter:"
case $cmd in
  mount)
    mkdir -p "$dir"
    if mountpoint -q "$dir"; then umount "$dir" || exit 1; fi  # left by a run that was killed
    mount -t tmpfs -o "size=$size" tmpfs "$dir" || exit 1
    ln -sfn "$dir" "$link"
    ;;
  unmount)
    rm -f "$link"
    if mountpoint -q "$dir"; then umount "$dir" || exit 1; fi
    rmdir "$dir" 2>/dev/null
    exit 0
    ;;
  *)
    echo "usage: $0 mount|unmount DIR PREFIX LETTER SIZE" >&2
    exit 2
    ;;
esac
