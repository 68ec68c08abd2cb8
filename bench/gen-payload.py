#!/usr/bin/env python3
"""gen-payload.py DIR: writes a generated product of about 180 MB (the shipped
global_need_disk_space) that LZMA packs to about 60 MB: a sixth of it random bytes
(programs, images: nothing to gain), the rest text of words (logs, resources).
The same bytes on every run."""
import os
import random
import sys

TOTAL = 182958560
RANDOM_SHARE = 0.16


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(20240601)
    written = 0
    n = 0
    random_bytes = int(TOTAL * RANDOM_SHARE)
    os.makedirs(os.path.join(out, "bin"), exist_ok=True)
    while written < random_bytes:
        size = min(1536 * 1024, random_bytes - written)
        with open(os.path.join(out, "bin", f"module{n:03}.dat"), "wb") as f:
            f.write(rng.randbytes(size))
        written += size
        n += 1
    vocabulary = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(3, 10)))
                  for _ in range(300)]
    os.makedirs(os.path.join(out, "data"), exist_ok=True)
    n = 0
    while written < TOTAL:
        size = min(4 * 1024 * 1024, TOTAL - written)
        words = rng.choices(vocabulary, k=size // 5)
        text = " ".join(words).encode()[:size]
        text += b"\n" * (size - len(text))
        with open(os.path.join(out, "data", f"part{n:03}.txt"), "wb") as f:
            f.write(text)
        written += size
        n += 1
    print(f"{written} bytes in {out}")


main()
