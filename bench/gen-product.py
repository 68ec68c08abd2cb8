#!/usr/bin/env python3
"""gen-product.py DIR: writes a generated product shaped like a real one: about 5,000
files of mixed sizes (many small, a long tail of large ones) in about 300 folders up to
five levels deep, about 200 MB that LZMA packs to about a third: programs and
libraries (code-like bytes with some random sections), images and archives (random
bytes, nothing to gain), texts, scripts and resources (words). The same bytes on
every run."""
import os
import random
import sys

FILES = 5200
FOLDERS = 320
TOTAL = 200 * 1000 * 1000

KINDS = [  # extension, share of the files, how its bytes are made
    (".dll", 0.08, "code"), (".exe", 0.01, "code"), (".png", 0.07, "random"),
    (".pak", 0.01, "random"), (".xml", 0.12, "text"), (".js", 0.24, "text"),
    (".lua", 0.08, "text"), (".txt", 0.14, "text"), (".json", 0.10, "text"),
    (".dat", 0.15, "code"),
]


def main():
    out = sys.argv[1]
    rng = random.Random(20240917)
    folders = [""]
    while len(folders) < FOLDERS:
        parent = rng.choice(folders)
        if parent.count(os.sep) >= 4:
            continue
        name = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(3, 9)))
        folders.append(os.path.join(parent, name) if parent else name)
    # Log-normal sizes (median about 9 KB), scaled so that they add up to TOTAL.
    sizes = [min(int(rng.lognormvariate(9.1, 1.9)) + 1, 24 * 1024 * 1024) for _ in range(FILES)]
    scale = TOTAL / sum(sizes)
    sizes = [max(1, int(s * scale)) for s in sizes]
    words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz_") for _ in range(rng.randint(2, 11)))
             for _ in range(2000)]
    code_pieces = [rng.randbytes(rng.randint(8, 64)) for _ in range(1500)]
    written = 0
    for n, size in enumerate(sizes):
        ext, _, how = rng.choices(KINDS, weights=[k[1] for k in KINDS])[0]
        folder = os.path.join(out, rng.choice(folders))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, f"f{n:04}_{rng.randint(0, 99999)}{ext}")
        if how == "random":
            data = rng.randbytes(size)
        elif how == "code":
            # Repeated instruction-like pieces with a random stretch every so often.
            parts, length = [], 0
            while length < size:
                piece = rng.randbytes(256) if rng.random() < 0.03 else rng.choice(code_pieces)
                parts.append(piece)
                length += len(piece)
            data = b"".join(parts)[:size]
        else:
            vocabulary = rng.sample(words, 300)
            text = " ".join(rng.choices(vocabulary, k=size // 5 + 1)).encode()[:size]
            data = text + b"\n" * (size - len(text))
        with open(path, "wb") as f:
            f.write(data)
        written += size
    print(f"{written} bytes in {len(sizes)} files, {len(folders)} folders, in {out}")


main()
