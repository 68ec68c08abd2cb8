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


def gradient_svg(paint_attr, stops, kind="linearGradient", coords='x1="0" y1="0" x2="0" y2="1"'):
    """An 8 x 8 document, one full square painted through gradient g with the stops given
    (colour, offset); paint_attr says where the gradient goes (fill or stroke)."""
    stop_text = "".join('<stop offset="%s" stop-color="%s"/>' % (o, c) for c, o in stops)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><defs>'
            '<%s id="g" %s>%s</%s></defs>'
            '<rect x="0" y="0" width="8" height="8" %s/></svg>' %
            (kind, coords, stop_text, kind, paint_attr)).encode()


# Entries that lie about their size, or ask the renderer for too much. name: (bytes,
# unpacked size to claim or None, deflated).
LIES = {
    "Image/Claims4G.png": (solid(4, 4, RED), 0xFFFFFFF0, False),
    "Image/Claims2G.png": (solid(4, 4, RED), 0x7FFFFFF0, False),
    "Image/Claims2G.svg": (svg(8, 8, "#FF0000"), 0x7FFFFFF0, True),
    "Image/ClaimsLess.svg": (svg(8, 8, "#FF0000"), 16, True),
    "Image/Honest.svg": (svg(8, 8, "#FF0000"), None, True),
    # 16383 x 16383: just under the side cap, far past the pixel budget.
    "Image/NearCap.svg": (svg(16383, 16383, "#FF0000"), None, True),
    "Image/NearCapStrip.svg": (svg(16383, 2, "#FF0000"), None, True),
    "Image/PastBudget.svg": (svg(4097, 4096, "#FF0000"), None, True),
    # An IHDR of 20000 x 20000 over a few bytes of data.
    "Image/PastBudget.png": (png(1, 1, lambda x, y: RED)[:16] + struct.pack(">II", 20000, 20000) +
                             png(1, 1, lambda x, y: RED)[24:], None, False),
    "Image/NoStops.svg": (gradient_svg('fill="url(#g)" stroke="#00FF00" stroke-width="2"', []), None, True),
    "Image/OneStop.svg": (gradient_svg('fill="url(#g)"', [("#112233", "0.5")]), None, True),
    "Image/OneStopRadial.svg": (gradient_svg('fill="url(#g)"', [("#112233", "0")],
                                             "radialGradient", 'cx="0.5" cy="0.5" r="0.5"'), None, True),
    "Image/OneStopStroke.svg": (gradient_svg('fill="none" stroke="url(#g)" stroke-width="4"',
                                             [("#112233", "1")]), None, True),
    "Image/TwoStops.svg": (gradient_svg('fill="url(#g)"', [("#FF0000", "0"), ("#0000FF", "1")]),
                           None, True),
    "Image/TwoStopsStroke.svg": (gradient_svg('fill="none" stroke="url(#g)" stroke-width="4"',
                                              [("#FF0000", "0"), ("#0000FF", "1")]), None, True),
    # A million and a half dashes along one line.
    "Image/Dashes.svg": (b'<svg xmlns="http://www.w3.org/2000/svg" width="16000" height="4">'
                         b'<path d="M0 2 H16000" stroke="#FF0000" stroke-width="1" '
                         b'stroke-dasharray="0.01"/></svg>', None, True),
    "Image/FewDashes.svg": (b'<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4">'
                            b'<path d="M0 2 H8" stroke="#FF0000" stroke-width="4" '
                            b'stroke-dasharray="2"/></svg>', None, True),
    "Image/WideRoundStroke.svg": (b'<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">'
                                  b'<path d="M4 4 L4.1 4" stroke="#FF0000" stroke-width="1e9" '
                                  b'stroke-linecap="round"/></svg>', None, True),
}


def make_lies(path):
    """The archive of LIES, with the claimed sizes written over the true ones in the
    local and the central headers."""
    with zipfile.ZipFile(path, "w") as z:
        for name, (data, _, deflated) in LIES.items():
            z.writestr(name, data, zipfile.ZIP_DEFLATED if deflated else zipfile.ZIP_STORED)
    raw = bytearray(open(path, "rb").read())
    for sig, name_len_at, name_at, size_at in ((b"PK\x03\x04", 26, 30, 22),
                                                (b"PK\x01\x02", 28, 46, 24)):
        pos = raw.find(sig)
        while pos >= 0:
            name_len = struct.unpack("<H", raw[pos + name_len_at:pos + name_len_at + 2])[0]
            name = bytes(raw[pos + name_at:pos + name_at + name_len]).decode()
            claimed = LIES[name][1]
            if claimed is not None:
                raw[pos + size_at:pos + size_at + 4] = struct.pack("<I", claimed)
            pos = raw.find(sig, pos + 4)
    open(path, "wb").write(bytes(raw))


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
    make_lies(os.path.join(out, "lies.zip"))
    for name, data in DISK.items():
        write(os.path.join(out, "disk", name), data)
    write(os.path.join(out, "elsewhere", "Plain.png"), solid(7, 7, YELLOW))
    write(os.path.join(out, "resource.png"), solid(9, 9, CYAN))


if __name__ == "__main__":
    main()
