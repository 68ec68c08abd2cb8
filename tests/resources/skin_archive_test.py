#!/usr/bin/env python3
"""Checks the built skin archive: the layout's values, every image it names (with the DPI
variants the window looks for), the exact size of every PNG variant, the SVG documents the
run-time renderer gets, and the fonts. Writes a contact sheet of the artwork.

skin_archive_test.py SKIN_ZIP OUTPUT_DIR
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET
import zipfile

SKIN_ZIP = OUTPUT_DIR = None

SCALES = (100, 125, 150, 175, 200)
IMAGE_ATTRIBUTES = ("bkimage", "foreimage", "normalimage", "hotimage", "pushedimage",
                    "focusedimage", "disabledimage", "selectedimage", "selectedhotimage",
                    "selectedpushedimage")

# PNG families with their @125..@200 variants: 100 % cell size and cells side by side.
PNG_VARIANTS = {
    "Image/BkViewInit.png": (548, 400, 1),
    "Image/InstallBk0.png": (548, 400, 1),
    "Image/InstallBk1.png": (548, 400, 1),  # chosen at run time ("Image/InstallBk%d.png")
    "Image/InstallBk2.png": (548, 400, 1),
    "Image/BkViewComplete.png": (548, 400, 1),
    "Image/CheckLicence.png": (14, 14, 6),
    "Image/logo.png": (48, 48, 1),
}
PNG_PLAIN = {"Image/QuickMark.png": (156, 156)}
SVG_SIZES = {
    "Image/BtnInstall.svg": (864, 38),
    "Image/BtnSelectPath.svg": (114, 32),
    "Image/BkPath.svg": (760, 32),
    "Image/ProgressBk.svg": (490, 8),
    "Image/ProgressFore.svg": (403, 6),
    "Image/BtnMin.svg": (16, 16),
    "Image/BtnClose.svg": (16, 16),
}
# What the run-time SVG renderer draws; anything else it drops without a word.
SVG_ELEMENTS = {"svg", "defs", "g", "path", "rect", "circle", "ellipse", "line", "polyline",
                "polygon", "linearGradient", "radialGradient", "stop"}

FONTS = {0: (12, ""), 1: (14, ""), 2: (16, ""), 3: (22, ""), 4: (12, "bold"), 5: (14, "bold"),
         6: (16, "bold"), 7: (18, ""), 8: (15, ""), 9: (10, ""), 10: (18, "bold"),
         11: (24, "bold"), 14: (14, "underline"), 15: (20, ""), 16: (20, "bold"),
         17: (12, "underline"), 18: (26, ""), 1000: (14, "shared"), 1001: (12, "shared")}

WINDOW = {"size": "548,400", "mininfo": "548,400", "caption": "0,0,0,66", "sizebox": "0,0,0,0",
          "sizeboxinset": "0,0,0,0", "bktrans": "true", "showshadow": "true", "autodpi": "true",
          "outlinetext": "true", "gdiplustext": "true", "textrenderinghint": "5",
          "normaltab": "false", "KillFocusSendButtonUp": "false",
          "tooltipbkcolor": "#FFFFFFFF", "tooltiptextcolor": "#FF8B8989"}

CHECK_CELLS = ("normalimage", "hotimage", "pushedimage", "selectedimage", "selectedhotimage",
               "selectedpushedimage")

# name: element, page, attributes (colours compared as numbers).
CONTROLS = {
    "TabMain": ("TabLayout", None, {}),
    "VertInitView": ("VerticalLayout", None, {"bkimage": "Image/BkViewInit.png"}),
    "VertInstallView": ("VerticalLayout", None, {"bkimage": "Image/InstallBk0.png", "Tag": "2000"}),
    "VertCompleteView": ("VerticalLayout", None, {"bkimage": "Image/BkViewComplete.png"}),
    "HorizCaptionBtn": ("HorizontalLayout", None, {"float": "true", "pos": "0,10,548,26"}),
    "BtnInstall": ("Button", "VertInitView", {
        "width": "216", "height": "38", "padding": "0,184,0,0", "horzpaddingcenter": "true",
        "text": "快速安装", "font": "2", "textcolor": "#FFFFFFFF", "userdata": "InstallBtn",
        "TabSuppot": "true"}),
    "CheckLicence": ("Option", "VertInitView", {
        "width": "102", "text": "我已阅读并同意", "textpadding": "17,0,0,0",
        "textcolor": "#FF333333", "userdata": "LicenceChk", "selected": "true",
        "TabSuppot": "true"}),
    "BtnLicenceLink": ("Button", "VertInitView", {
        "autocalcwidth": "true", "text": "《安装许可协议》", "textcolor": "#FF1FC880",
        "hotfont": "17", "userdata": "LicenceLnk", "TabSuppot": "true"}),
    "EditInstallPath": ("RichEdit", "VertInitView", {
        "text": "$global_install_path$", "userdata": "InstallPath", "multiline": "false",
        "rich": "false", "autohscroll": "true", "wantreturn": "false", "transparent": "true",
        "textcolor": "FF333333", "textpadding": "15,8,38,8", "RichEditDpiTextPadding": "true",
        "CaretFollowTextColor": "true", "autoselall": "false", "EditWndUseCtrlBk": "true",
        "nativebkcolor": "FF333333", "TabSuppot": "true",
        "normalimage": "file='Image/BkPath.svg' source='0,0,380,32'",
        "hotimage": "file='Image/BkPath.svg' source='380,0,760,32'",
        "focusedimage": "file='Image/BkPath.svg' source='380,0,760,32'"}),
    "BtnSelectPath": ("Button", "VertInitView", {
        "float": "true", "pos": "342,0,380,32", "userdata": "SelectDirBtn", "TabSuppot": "true",
        "normalimage": "file='Image/BtnSelectPath.svg' source='0,0,38,32'",
        "hotimage": "file='Image/BtnSelectPath.svg' source='38,0,76,32'",
        "pushedimage": "file='Image/BtnSelectPath.svg' source='76,0,114,32'"}),
    "CheckDesktopLaunch": ("Option", "VertInitView", {
        "padding": "85,0,0,0", "width": "115", "text": "创建桌面快捷方式",
        "userdata": "DesktopShortcutChk", "selected": "true", "TabSuppot": "true"}),
    "CheckAutoStartup": ("Option", "VertInitView", {
        "padding": "50,0,0,0", "width": "125", "text": "开机启动米瑞Tarvo",
        "userdata": "ShouldStartWithWindowsChk", "selected": "true", "TabSuppot": "true"}),
    "ProgressInstall": ("Progress", "VertInstallView", {
        "width": "490", "height": "6", "horzpaddingcenter": "true"}),
    "LabelInstallValue": ("Label", "VertInstallView", {
        "width": "110", "height": "19", "padding": "0,16,0,0", "horzpaddingcenter": "true",
        "font": "1", "textcolor": "#FFFFFFFF", "text": "安装中...  (75%)"}),
    "BtnStart": ("Button", "VertCompleteView", {
        "width": "216", "height": "38", "padding": "0,24,0,0", "horzpaddingcenter": "true",
        "text": "立即体验", "font": "2", "textcolor": "#FFFFFFFF", "userdata": "InstallBtn",
        "TabSuppot": "true",
        "normalimage": "file='Image/BtnInstall.svg' source='0,0,216,38'",
        "hotimage": "file='Image/BtnInstall.svg' source='216,0,432,38'",
        "pushedimage": "file='Image/BtnInstall.svg' source='432,0,648,38'"}),
    "minbtn": ("Button", None, {"width": "16", "height": "16", "tooltip": "最小化",
                                "vertpaddingcenter": "true", "TabSuppot": "false"}),
    "BtnClose": ("Button", None, {"width": "16", "height": "16", "tooltip": "关闭",
                                  "vertpaddingcenter": "true", "TabSuppot": "false"}),
}

COLOUR_ATTRIBUTES = {"textcolor", "nativebkcolor", "tooltipbkcolor", "tooltiptextcolor"}


def mul_div(value, scale):
    """Windows MulDiv(value, scale, 100): nearest, halves away from zero."""
    q, r = divmod(abs(value) * scale, 100)
    q += 1 if r >= 50 else 0
    return q if value >= 0 else -q


def scale_rect(rect, scale):
    left, top = mul_div(rect[0], scale), mul_div(rect[1], scale)
    return (left, top, left + mul_div(rect[2] - rect[0], scale),
            top + mul_div(rect[3] - rect[1], scale))


def parse_rect(text):
    nums = [int(n) if n else 0 for n in text.split(",")]
    return tuple((nums + [0, 0, 0, 0])[:4])


def parse_descriptor(text):
    pairs = dict(re.findall(r"(\w+)='([^']*)'", text))
    if not pairs:
        return {"file": text}
    return pairs


def variant(name, scale):
    dot = name.index(".")
    return f"{name[:dot]}@{scale}{name[dot:]}"


def colour(text):
    return int(text.lstrip("#"), 16)


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", data[16:24])


def svg_size(data):
    root = ET.fromstring(data)
    return int(root.get("width")), int(root.get("height"))


class SkinArchive(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip = zipfile.ZipFile(SKIN_ZIP)
        cls.names = set(cls.zip.namelist())
        cls.layout = ET.fromstring(cls.zip.read("Layout/Layout.xml"))
        cls.fonts = ET.fromstring(cls.zip.read("font.xml"))
        cls.by_name = {}
        cls.page_of = {}
        for page in cls.layout.iter():
            if page.get("name") in ("VertInitView", "VertInstallView", "VertCompleteView"):
                for e in page.iter():
                    if e is not page:
                        cls.page_of[e] = page.get("name")
        for e in cls.layout.iter():
            if e.get("name"):
                cls.by_name.setdefault(e.get("name"), []).append(e)

    def descriptors(self):
        for e in self.layout.iter():
            for a in IMAGE_ATTRIBUTES:
                if e.get(a):
                    yield e, a, parse_descriptor(e.get(a))

    def image(self, name):
        return self.zip.read(name)

    def test_window_and_include(self):
        for k, v in WINDOW.items():
            self.assertEqual(self.layout.get(k), v, k)
        self.assertEqual(self.layout.tag, "Window")
        include = self.layout.find("Include")
        self.assertIsNotNone(include)
        self.assertEqual(include.get("source"), "font.xml")
        self.assertIn("font.xml", self.names)

    def test_fonts(self):
        seen = {}
        defaults = []
        for f in self.fonts.iter("Font"):
            fid = int(f.get("id"))
            self.assertNotIn(fid, seen, f"font {fid} twice")
            self.assertEqual(f.get("name"), "微软雅黑", fid)
            flags = [k for k in ("bold", "underline", "italic", "shared") if f.get(k) == "true"]
            seen[fid] = (int(f.get("size")), " ".join(flags))
            if f.get("default") == "true":
                defaults.append(fid)
        self.assertEqual(seen, FONTS)
        self.assertEqual(defaults, [0])

    def test_tree(self):
        root = [c for c in self.layout if c.tag != "Include"]
        self.assertEqual(len(root), 1)
        root = root[0]
        self.assertEqual(root.get("DPIInset"), "false")
        self.assertEqual([(c.tag, c.get("name")) for c in root],
                         [("TabLayout", "TabMain"), ("HorizontalLayout", "HorizCaptionBtn")])
        tab = root[0]
        self.assertEqual([c.get("name") for c in tab],
                         ["VertInitView", "VertInstallView", "VertCompleteView"])
        caption = root[1]
        buttons = [c.get("name") for c in caption if c.tag == "Button"]
        self.assertEqual(buttons, ["minbtn", "BtnClose"])
        # right-aligned: a flexible spacer first
        self.assertEqual(caption[0].tag, "Control")
        self.assertIsNone(caption[0].get("width"))

    def test_controls(self):
        for name, (tag, page, attrs) in CONTROLS.items():
            with self.subTest(control=name):
                found = self.by_name.get(name, [])
                self.assertEqual(len(found), 1, "named once")
                e = found[0]
                self.assertEqual(e.tag, tag)
                self.assertEqual(self.page_of.get(e), page)
                for k, v in attrs.items():
                    got = e.get(k)
                    self.assertIsNotNone(got, k)
                    if k in COLOUR_ATTRIBUTES:
                        self.assertEqual(colour(got), colour(v), k)
                    else:
                        self.assertEqual(got, v, k)

    def test_rows_of_the_start_page(self):
        page = self.by_name["VertInitView"][0]
        kids = list(page)
        self.assertEqual(kids[0].get("name"), "BtnInstall")
        licence, path, options = kids[1:4]
        self.assertEqual((licence.tag, licence.get("height"), licence.get("padding")),
                         ("HorizontalLayout", "16", "0,12,0,0"))
        self.assertEqual([c.get("name") for c in licence],
                         [None, "CheckLicence", "BtnLicenceLink", None])
        self.assertEqual((path.get("width"), path.get("height"), path.get("padding"),
                          path.get("horzpaddingcenter")), ("380", "32", "0,38,0,0", "true"))
        self.assertEqual([c.get("name") for c in path], ["EditInstallPath", "BtnSelectPath"])
        self.assertEqual((options.get("height"), options.get("padding")), ("16", "0,18,0,0"))
        self.assertEqual([c.get("name") for c in options],
                         ["CheckDesktopLaunch", "CheckAutoStartup"])

    def test_progress_page(self):
        page = list(self.by_name["VertInstallView"][0])
        self.assertEqual(page[0].tag, "Control")  # spacer
        self.assertEqual([c.get("name") for c in page[1:3]],
                         ["ProgressInstall", "LabelInstallValue"])
        self.assertEqual(page[3].get("height"), "21")  # 21 pixels above the bottom
        bar = page[1]
        for k in ("min", "max", "value"):
            self.assertIsNone(bar.get(k), "no range in the skin")
        self.assertEqual(parse_descriptor(bar.get("bkimage"))["file"], "Image/ProgressBk.svg")
        self.assertEqual(parse_descriptor(bar.get("foreimage"))["file"], "Image/ProgressFore.svg")

    def test_completion_page(self):
        page = self.by_name["VertCompleteView"][0]
        texts = [e.get("text") for e in page.iter() if e.get("text")]
        self.assertEqual(texts, ["米瑞Tarvo", "您已安装成功，欢迎使用米瑞Tarvo~", "微信扫码进入群聊", "立即体验"])
        success = [e for e in page.iter() if e.get("text", "").startswith("您已")][0]
        self.assertEqual(success.get("font"), "7")
        qr = [e for e in page.iter() if e.get("bkimage") == "Image/QuickMark.png"]
        self.assertEqual(len(qr), 1)
        self.assertEqual((qr[0].get("width"), qr[0].get("height")), ("156", "156"))
        self.assertTrue(any(e.get("bkimage") == "Image/logo.png" for e in page.iter()))

    def test_check_boxes_share_the_strip(self):
        for name in ("CheckLicence", "CheckDesktopLaunch", "CheckAutoStartup"):
            e = self.by_name[name][0]
            for i, attr in enumerate(CHECK_CELLS):
                with self.subTest(box=name, state=attr):
                    d = parse_descriptor(e.get(attr))
                    self.assertEqual(d["file"], "Image/CheckLicence.png")
                    self.assertEqual(parse_rect(d["source"]), (14 * i, 0, 14 * i + 14, 14))
                    self.assertEqual(parse_rect(d["source125"]), (18 * i, 0, 18 * i + 18, 18))
                    self.assertEqual(parse_rect(d["source175"]), (25 * i, 0, 25 * i + 25, 25))
                    self.assertEqual(d["dest"], "0,1,14,15")

    def test_button_strips(self):
        cells = {"normalimage": 0, "hotimage": 1, "pushedimage": 2, "disabledimage": 3}
        for name, states in (("BtnInstall", cells), ("BtnStart", dict(list(cells.items())[:3]))):
            e = self.by_name[name][0]
            self.assertEqual({a for a in IMAGE_ATTRIBUTES if e.get(a)}, set(states))
            for attr, i in states.items():
                d = parse_descriptor(e.get(attr))
                self.assertEqual(d["file"], "Image/BtnInstall.svg")
                self.assertEqual(parse_rect(d["source"]), (216 * i, 0, 216 * i + 216, 38))

    def test_every_named_image_is_in_the_archive(self):
        named = set()
        for e, attr, d in self.descriptors():
            name = d["file"]
            named.add(name)
            with self.subTest(image=name):
                self.assertIn(name, self.names)
        expected = set(PNG_VARIANTS) | set(PNG_PLAIN) | set(SVG_SIZES)
        self.assertEqual(named | {"Image/InstallBk1.png", "Image/InstallBk2.png"}, expected)

    def test_png_variants_have_exact_sizes(self):
        for name, (w, h, cells) in PNG_VARIANTS.items():
            for scale in SCALES:
                entry = name if scale == 100 else variant(name, scale)
                with self.subTest(image=entry):
                    self.assertIn(entry, self.names)
                    self.assertEqual(png_size(self.image(entry)),
                                     (cells * mul_div(w, scale), mul_div(h, scale)))
        for name, size in PNG_PLAIN.items():
            self.assertEqual(png_size(self.image(name)), size)
            for scale in SCALES[1:]:
                self.assertNotIn(variant(name, scale), self.names)

    def test_svgs_have_their_sizes_and_no_variants(self):
        for name, size in SVG_SIZES.items():
            with self.subTest(image=name):
                self.assertEqual(svg_size(self.image(name)), size)
                for scale in SCALES[1:]:
                    self.assertNotIn(variant(name, scale), self.names)

    def test_svgs_use_only_what_the_renderer_draws(self):
        for name in SVG_SIZES:
            root = ET.fromstring(self.image(name))
            defined = set()
            for e in root.iter():
                tag = e.tag.split("}")[-1]
                with self.subTest(image=name, element=tag):
                    self.assertIn(tag, SVG_ELEMENTS)
                    self.assertNotIn("style", e.attrib)
                    self.assertNotIn("class", e.attrib)
                    for v in e.attrib.values():
                        for ref in re.findall(r"url\(#([^)]+)\)", v):
                            self.assertIn(ref, defined, "gradient defined before use")
                if e.get("id"):
                    defined.add(e.get("id"))

    def test_sources_lie_inside_the_bitmap_at_every_scale(self):
        for e, attr, d in self.descriptors():
            name = d["file"]
            if not name.endswith(".png") or "source" not in d:
                continue
            for scale in SCALES:
                key = f"source{scale}"
                used = name
                if scale != 100 and variant(name, scale) in self.names:
                    used = variant(name, scale)
                if key in d:
                    src = parse_rect(d[key])
                elif used != name:
                    src = scale_rect(parse_rect(d["source"]), scale)
                else:
                    src = parse_rect(d["source"])
                w, h = png_size(self.image(used))
                with self.subTest(control=e.get("name"), state=attr, scale=scale):
                    self.assertTrue(0 <= src[0] < src[2] <= w and 0 <= src[1] < src[3] <= h,
                                    f"{src} outside {used} ({w} x {h})")
                    if "dest" in d:  # drawn one to one: the cell is the scaled destination
                        dst = scale_rect(parse_rect(d["dest"]), scale)
                        self.assertEqual((src[2] - src[0], src[3] - src[1]),
                                         (dst[2] - dst[0], dst[3] - dst[1]))


def contact_sheet(zip_path, out_dir):
    """Every image of the archive on one page, PNG variants side by side."""
    art = os.path.join(out_dir, "artwork")
    shutil.rmtree(art, ignore_errors=True)
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(art, [n for n in z.namelist() if n.startswith("Image/")])
    images = sorted(os.listdir(os.path.join(art, "Image")))
    rows, y, width = [], 10, 0
    families = sorted({re.sub(r"@\d+", "", n) for n in images})
    for fam in families:
        base, ext = os.path.splitext(fam)
        members = [fam] + [f"{base}@{s}{ext}" for s in SCALES[1:] if f"{base}@{s}{ext}" in images]
        x, row_h = 10, 0
        for m in members:
            path = os.path.join(art, "Image", m)
            with open(path, "rb") as f:
                data = f.read()
            w, h = png_size(data) if m.endswith(".png") else svg_size(data)
            rows.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#chk)"/>'
                        f'<image x="{x}" y="{y}" width="{w}" height="{h}" href="Image/{m}"/>')
            x += w + 10
            row_h = max(row_h, h)
        width = max(width, x)
        y += row_h + 10
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{y}">'
           '<defs><pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
           '<rect width="16" height="16" fill="#FFFFFF"/><rect width="8" height="8" fill="#D8D8D8"/>'
           '<rect x="8" y="8" width="8" height="8" fill="#D8D8D8"/></pattern></defs>'
           f'<rect width="{width}" height="{y}" fill="#808080"/>{"".join(rows)}</svg>')
    sheet = os.path.join(art, "contact-sheet.svg")
    with open(sheet, "w") as f:
        f.write(svg)
    subprocess.run(["rsvg-convert", "--output", os.path.join(out_dir, "skin-contact-sheet.png"),
                    sheet], check=True)


if __name__ == "__main__":
    SKIN_ZIP, OUTPUT_DIR = sys.argv[1], sys.argv[2]
    os.makedirs(OUTPUT_DIR, exist_ok=True)
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    if shutil.which("rsvg-convert"):
        contact_sheet(SKIN_ZIP, OUTPUT_DIR)
    sys.exit(0 if result.wasSuccessful() else 1)
