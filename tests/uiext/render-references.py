#!/usr/bin/env python3
"""Reference pictures of the skin's run-time SVG images, rendered with rsvg-convert.

render-references.py IMAGE_DIR OUT_DIR

Every IMAGE_DIR/NAME.svg becomes OUT_DIR/NAME@100.png and OUT_DIR/NAME@150.png at the size
the installer's renderer gives it: the document's width and height cut to integers, times
the scale, cut again. OUT_DIR/list.txt names the documents rendered.
"""
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

SCALES = (100, 150)


def document_size(path):
    root = ET.parse(path).getroot()
    def length(name):
        match = re.match(r"\s*([0-9.]+)", root.get(name, ""))
        if match:
            return int(float(match.group(1)))
        box = root.get("viewBox", "").replace(",", " ").split()
        return int(float(box[2 if name == "width" else 3]))
    return length("width"), length("height")


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    image_dir, out_dir = argv[1], argv[2]
    os.makedirs(out_dir, exist_ok=True)
    names = sorted(f[:-4] for f in os.listdir(image_dir) if f.endswith(".svg"))
    for name in names:
        source = os.path.join(image_dir, name + ".svg")
        w, h = document_size(source)
        for scale in SCALES:
            # The renderer's product is in single precision; these scales are exact.
            width, height = w * scale // 100, h * scale // 100
            subprocess.run(["rsvg-convert", "--width", str(width), "--height", str(height),
                            "--format", "png", "--output",
                            os.path.join(out_dir, "%s@%d.png" % (name, scale)), source],
                           check=True)
    with open(os.path.join(out_dir, "list.txt"), "w") as f:
        f.write("".join(n + "\n" for n in names))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
