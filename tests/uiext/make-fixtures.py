#!/usr/bin/env python3
"""Skin fixtures for the uiext tests: a skin archive, a resource folder on disk, a
plain file elsewhere and a damaged archive. Variants differ in colour (and size), so
the pixels tell which file was loaded."""
import os
import struct
import sys
import zipfile
import zlib


def png(width, height, pixels):
    """A straight RGBA PNG; pixels is a function (x, y) -> (r, g, b, a)."""
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixels(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def solid(width, height, rgba):
    return png(width, height, lambda x, y: rgba)


def svg(width, height, fill):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">'
            '<rect x="0" y="0" width="%d" height="%d" fill="%s"/></svg>' %
            (width, height, width, height, fill)).encode()


RED, GREEN, BLUE, YELLOW, CYAN = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), \
    (255, 255, 0, 255), (0, 255, 255, 255)
PIXELS = [(0, 0, 0, 0), (255, 255, 255, 128), (255, 0, 255, 255), (10, 20, 30, 255)]

SKIN = {
    "Image/CheckLicence.png": solid(14, 14, RED),
    "Image/CheckLicence@125.png": solid(18, 18, GREEN),
    "Image/CheckLicence@150.png": solid(21, 21, BLUE),
    "Image/CheckLicence@175.png": solid(25, 25, YELLOW),
    "Image/CheckLicence@200.png": solid(28, 28, CYAN),
    "Image/QuickMark.png": solid(10, 10, RED),
    "Image/Zero.png": solid(2, 2, RED),
    "Image/Zero@125.png": b"",
    "Image/NoDot": solid(4, 4, GREEN),
    "Image/MixedCase.PNG": solid(3, 3, BLUE),
    "skin.dark/a.png": solid(4, 4, RED),
    "skin@125.dark/a.png": solid(5, 5, GREEN),
    "Image/Pixels.png": png(4, 1, lambda x, y: PIXELS[x]),
    "Image/Opaque.png": solid(2, 2, (10, 20, 30, 255)),
    "Image/TopBottom.png": png(1, 2, lambda x, y: RED if y == 0 else BLUE),
    # The loader renders the base document; the marked entry is a decoy.
    "Image/BtnClose.svg": svg(16, 16, "#00FF00"),
    "Image/BtnClose@200.svg": svg(16, 16, "#FF0000"),
    "Image/ProgressBk.svg": svg(490, 8, "#0000FF"),
    "Image/ProgressFore.svg": svg(403, 6, "#0000FF"),
    "Image/BtnInstall.svg": svg(864, 38, "#0000FF"),
    "Image/Fake.svg": b"this is no vector image",
    "Image/Fake.png": b"this is no bitmap either",
}

DISK = {
    "Image/CheckLicence.png": solid(14, 14, RED),
    "Image/CheckLicence@125.png": solid(18, 18, GREEN),
    "Image/Only.png": solid(6, 6, BLUE),
}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_zip(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries.items():
            z.writestr(name, data)


def make_damaged(path):
    """One deflated entry whose packed bytes have one byte changed."""
    data = bytes(range(256)) * 64
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("Image/Damaged.bin", data)
    raw = bytearray(open(path, "rb").read())
    name_len, extra_len = struct.unpack("<HH", raw[26:30])
    packed = struct.unpack("<I", raw[18:22])[0]
    raw[30 + name_len + extra_len + packed // 2] ^= 0x55
    open(path, "wb").write(bytes(raw))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    make_zip(os.path.join(out, "skin.zip"), SKIN)
    make_damaged(os.path.join(out, "damaged.zip"))
    for name, data in DISK.items():
        write(os.path.join(out, "disk", name), data)
    write(os.path.join(out, "elsewhere", "Plain.png"), solid(7, 7, YELLOW))
    write(os.path.join(out, "resource.png"), solid(9, 9, CYAN))


if __name__ == "__main__":
    main()
