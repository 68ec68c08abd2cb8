#!/usr/bin/env python3
"""Builds the skin archive from the tree's skin folder.

skinpack.py SKIN_DIR STAGE_DIR OUT_ZIP

SKIN_DIR holds what ships as written (Layout/Layout.xml, font.xml, Image/*.svg) and
artwork/, the sources of the PNG images. Each PNG family is rendered with rsvg-convert at
100 % and as its @125 to @200 variants, every one from the same source at that scale's
exact size; the QR image is made with qrencode. STAGE_DIR receives the archive's tree,
OUT_ZIP the archive (entries sorted, fixed time stamps, so equal input gives equal bytes).
"""
import os
import shutil
import struct
import subprocess
import sys
import zipfile

SCALES = (100, 125, 150, 175, 200)

# name, cell width, cell height, cells side by side (at 100 %).
PNG_FAMILIES = (
    ("BkViewInit", 548, 400, 1),
    ("InstallBk0", 548, 400, 1),
    ("InstallBk1", 548, 400, 1),
    ("InstallBk2", 548, 400, 1),
    ("BkViewComplete", 548, 400, 1),
    ("CheckLicence", 14, 14, 6),
    ("logo", 48, 48, 1),
)

QR_NAME = "QuickMark"
QR_TEXT = "https://example.com/tarvo/group"
QR_SIZE = 156  # version 3 (29 modules) + 2 x 5 margin modules, 4 pixels each

SHIPPED = ("Layout/Layout.xml", "font.xml")


def mul_div(value, scale):
    """Windows MulDiv(value, scale, 100) for non-negative values: rounds half up."""
    return (value * scale + 50) // 100


def scaled_size(cell_w, cell_h, cells, scale):
    """Each cell scales on its own, so a strip's cells stay whole at every scale."""
    return cells * mul_div(cell_w, scale), mul_div(cell_h, scale)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    return struct.unpack(">II", head[16:24])


def variant_name(name, scale):
    return f"{name}.png" if scale == 100 else f"{name}@{scale}.png"


def run(args):
    subprocess.run(args, check=True)


def render_families(skin_dir, image_dir):
    for name, cell_w, cell_h, cells in PNG_FAMILIES:
        source = os.path.join(skin_dir, "artwork", name + ".svg")
        for scale in SCALES:
            w, h = scaled_size(cell_w, cell_h, cells, scale)
            out = os.path.join(image_dir, variant_name(name, scale))
            run(["rsvg-convert", "--width", str(w), "--height", str(h), "--format", "png",
                 "--output", out, source])
            if png_size(out) != (w, h):
                raise RuntimeError(f"{out}: rendered {png_size(out)}, wanted {(w, h)}")


def make_qr(image_dir):
    out = os.path.join(image_dir, QR_NAME + ".png")
    run(["qrencode", "--type=PNG32", "--symversion=3", "--level=M", "--size=4",
         "--margin=5", "--output", out, QR_TEXT])
    if png_size(out) != (QR_SIZE, QR_SIZE):
        raise RuntimeError(f"{out}: {png_size(out)}, wanted {QR_SIZE} x {QR_SIZE}")


def stage(skin_dir, stage_dir):
    if os.path.isdir(stage_dir):
        shutil.rmtree(stage_dir)
    image_dir = os.path.join(stage_dir, "Image")
    os.makedirs(image_dir)
    for rel in SHIPPED:
        os.makedirs(os.path.dirname(os.path.join(stage_dir, rel)), exist_ok=True)
        shutil.copyfile(os.path.join(skin_dir, rel), os.path.join(stage_dir, rel))
    for name in sorted(os.listdir(os.path.join(skin_dir, "Image"))):
        if name.endswith(".svg"):
            shutil.copyfile(os.path.join(skin_dir, "Image", name), os.path.join(image_dir, name))
    render_families(skin_dir, image_dir)
    make_qr(image_dir)


def pack(stage_dir, out_zip):
    entries = []
    for root, _, files in os.walk(stage_dir):
        for f in files:
            full = os.path.join(root, f)
            entries.append(os.path.relpath(full, stage_dir).replace(os.sep, "/"))
    tmp = out_zip + ".tmp"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for rel in sorted(entries):
            info = zipfile.ZipInfo(rel, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(os.path.join(stage_dir, rel), "rb") as f:
                z.writestr(info, f.read())
    os.replace(tmp, out_zip)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    skin_dir, stage_dir, out_zip = argv[1:]
    for tool in ("rsvg-convert", "qrencode"):
        if shutil.which(tool) is None:
            sys.stderr.write(f"skinpack: {tool} is missing (tools/setup.sh installs it)\n")
            return 1
    stage(skin_dir, stage_dir)
    pack(stage_dir, out_zip)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
