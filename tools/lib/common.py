"""Shared helpers for the picture generators: where things are, SVG snippets, OpenMoji access."""
import math
import os
import re

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPO = os.path.dirname(TOOLS)
OWN_SVG = os.path.join(TOOLS, "svg")
OPENMOJI = os.environ.get("OPENMOJI_DIR", "/work/cache/openmoji/node_modules/openmoji")

# Friendly outline colour used by everything the program draws itself.
INK = "#1d1d1b"

# Bright colours for glyph cards, cycled in order so neighbours differ.
BRIGHT = ["#e53935", "#fb8c00", "#fdd835", "#43a047", "#1e88e5", "#8e24aa",
          "#00acc1", "#d81b60", "#7cb342", "#3949ab", "#f4511e", "#00897b"]

ANDIKA = "Andika"
ARABIC = "Noto Naskh Arabic"


def svg_doc(w, h, body, view=None):
    view = view or f"0 0 {w} {h}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" '
            f'xmlns:xlink="http://www.w3.org/1999/xlink" width="{w}" height="{h}" '
            f'viewBox="{view}">\n{body}\n</svg>\n')


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


_counter = [0]


def _inner(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"<\?xml[^>]*\?>", "", text)
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    body = re.sub(r"^.*?<svg[^>]*>", "", text, count=1, flags=re.S)
    body = body[: body.rfind("</svg>")]
    # Several pictures may share one document: keep their ids apart.
    _counter[0] += 1
    p = f"m{_counter[0]}_"
    body = re.sub(r'id="([^"]+)"', lambda m: f'id="{p}{m.group(1)}"', body)
    body = re.sub(r'url\(#([^)]+)\)', lambda m: f'url(#{p}{m.group(1)})', body)
    body = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{p}{m.group(1)}"', body)
    return body


def emoji_path(code):
    return os.path.join(OPENMOJI, "color", "svg", f"{code}.svg")


def emoji(code, x=0, y=0, size=72, extra=""):
    """An OpenMoji colour picture (72-unit grid) placed in a size x size box."""
    return (f'<svg x="{x}" y="{y}" width="{size}" height="{size}" viewBox="0 0 72 72" {extra}>'
            f'{_inner(emoji_path(code))}</svg>')


def own(name, x=0, y=0, size=72, extra=""):
    """One of the app's own drawings from tools/svg (same 72-unit grid)."""
    return (f'<svg x="{x}" y="{y}" width="{size}" height="{size}" viewBox="0 0 72 72" {extra}>'
            f'{_inner(os.path.join(OWN_SVG, name + ".svg"))}</svg>')


def picture(src, x=0, y=0, size=72, extra=""):
    """src is 'om:<code>' for OpenMoji or 'own:<name>' for the app's own drawings."""
    kind, name = src.split(":", 1)
    return (emoji if kind == "om" else own)(name, x, y, size, extra)


def emoji_with_fill(code, fill_fn):
    """OpenMoji inner markup with every fill colour passed through fill_fn."""
    body = _inner(emoji_path(code))
    return re.sub(r'fill="(#[0-9a-fA-F]{3,6})"', lambda m: f'fill="{fill_fn(m.group(1))}"', body)


def polygon(cx, cy, r, n, rot=-90.0):
    pts = []
    for i in range(n):
        a = math.radians(rot + 360.0 * i / n)
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return " ".join(pts)


def star(cx, cy, r_out, r_in, n, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / n)
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return " ".join(pts)


def blob(cx, cy, r, lobes, wobble, seed, points=48):
    """A closed smooth blob path (a paint splash) through points on a wobbly circle."""
    pts = []
    for i in range(points):
        a = 2 * math.pi * i / points
        k = 1 + wobble * math.sin(lobes * a + seed) + 0.4 * wobble * math.sin((lobes + 3) * a + 2 * seed)
        pts.append((cx + r * k * math.cos(a), cy + r * k * math.sin(a)))
    return smooth_closed(pts)


def smooth_closed(pts):
    """Catmull-Rom through the points, as cubic Beziers, closed."""
    n = len(pts)
    d = f"M{pts[0][0]:.2f},{pts[0][1]:.2f}"
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{c1[0]:.2f},{c1[1]:.2f} {c2[0]:.2f},{c2[1]:.2f} {p2[0]:.2f},{p2[1]:.2f}"
    return d + " Z"


def outlined_text(text, x, y, size, fill, font=ANDIKA, stroke=INK, sw=None, anchor="middle",
                  weight="normal"):
    sw = sw if sw is not None else size * 0.045
    return (f'<text x="{x}" y="{y}" font-family="{font}" font-size="{size}" font-weight="{weight}" '
            f'text-anchor="{anchor}" fill="{fill}" stroke="{stroke}" stroke-width="{sw:.1f}" '
            f'stroke-linejoin="round" paint-order="stroke">{text}</text>')


_boxes = {}


def ink_box(src):
    """The (x, y, w, h) of a picture's ink in its 72-unit grid, measured once by rendering it."""
    if src in _boxes:
        return _boxes[src]
    import subprocess
    kind, name = src.split(":", 1)
    path = emoji_path(name) if kind == "om" else os.path.join(OWN_SVG, name + ".svg")
    png = subprocess.run(["rsvg-convert", "-w", "576", "-h", "576", path],
                         capture_output=True, check=True).stdout
    geo = subprocess.run(["/usr/bin/convert", "png:-", "-format", "%@", "info:"],
                         input=png, capture_output=True, check=True).stdout.decode()
    m = re.match(r"(\d+)x(\d+)\+(\d+)\+(\d+)", geo)
    w, h, x, y = (int(v) / 8 for v in m.groups())
    _boxes[src] = (x, y, w, h)
    return _boxes[src]


def fitted(src, x, y, w, h, extra="", align="xMidYMid"):
    """A picture scaled so its ink fills the box (x, y, w, h), aspect kept, placed by align."""
    kind, name = src.split(":", 1)
    path = emoji_path(name) if kind == "om" else os.path.join(OWN_SVG, name + ".svg")
    bx, by, bw, bh = ink_box(src)
    return (f'<svg x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" '
            f'viewBox="{bx} {by} {bw} {bh}" preserveAspectRatio="{align} meet" {extra}>'
            f'{_inner(path)}</svg>')
