"""Tracing pages: letters A-Z over 9 pages (capital and small letter side by side) and numbers 1-20
over 5 pages, as light grey dashed Andika outlines on writing lines. Every letter and number shows how
it is written, from the stroke table (tools/strokes.tsv): a numbered green dot where each stroke
starts and faint arrows along it. 1280 x 560, transparent outside the glyphs.

usage: writing.py <stroke table> <out dir> <sheet dir>

Beside the pages it writes glyphs.tsv (where each glyph's ink box stands on its page, so that the
table can be checked against the pictures) and, into the sheet dir, strokes.svg: every glyph large
with its strokes, to look at."""
import math
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from common import ANDIKA, svg_doc, write

W, H = 1280, 560
BASE = 390        # baseline
CAP = 300         # font size of the big glyphs
SMALL = CAP * 0.75
TEENS = 205       # font size of the two-digit numbers
PAIR_GAP = 34     # between a capital's ink and its small letter's
DIGIT_GAP = 16    # between the two digits of a number

DOT_R = 13
DOT = "#40c057"
GUIDE = "#74a9e8"  # the faint line and arrows along each stroke
ARROW_EVERY = 62   # px along a stroke
MEASURE_AT = 200   # where a glyph is put to be measured


# ---- The stroke table

def read_strokes(path):
    strokes = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            glyph, d = line.rstrip("\n").split("\t")
            strokes.setdefault(glyph, []).append(parse_path(d, f"{path}:{n}"))
    return strokes


def parse_path(d, where):
    """Absolute M/L/Q/C commands into a list of segments: ("M", p), ("L", p), ("Q", c, p), ("C", c1, c2, p)."""
    tokens = re.findall(r"[MLQC]|-?\d+(?:\.\d+)?", d)
    take = {"M": 1, "L": 1, "Q": 2, "C": 3}
    out, i = [], 0
    while i < len(tokens):
        cmd = tokens[i]
        if cmd not in take:
            raise SystemExit(f"{where}: expected a command, got {cmd!r}")
        n = take[cmd] * 2
        nums = [float(t) for t in tokens[i + 1:i + 1 + n]]
        if len(nums) != n:
            raise SystemExit(f"{where}: {cmd} needs {n} numbers")
        pts = [(nums[k], nums[k + 1]) for k in range(0, n, 2)]
        out.append((cmd, *pts))
        i += 1 + n
    if not out or out[0][0] != "M" or any(s[0] == "M" for s in out[1:]):
        raise SystemExit(f"{where}: a stroke is one M and what follows it")
    return out


def placed(path, box):
    bx, by, w, h = box
    f = lambda p: (bx + p[0] / 100 * w, by + p[1] / 100 * h)
    return [(s[0], *[f(p) for p in s[1:]]) for s in path]


def svg_d(path):
    return " ".join(s[0] + " ".join(f"{x:.1f},{y:.1f}" for x, y in s[1:]) for s in path)


def samples(path, step=2.0):
    """Points along a placed stroke, about `step` px apart."""
    pts = [path[0][1]]
    for s in path[1:]:
        a = pts[-1]
        if s[0] == "L":
            curve = lambda t, a=a, b=s[1]: (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        elif s[0] == "Q":
            curve = lambda t, a=a, c=s[1], b=s[2]: tuple(
                (1 - t) ** 2 * a[k] + 2 * (1 - t) * t * c[k] + t * t * b[k] for k in range(2))
        else:
            curve = lambda t, a=a, c=s[1], e=s[2], b=s[3]: tuple(
                (1 - t) ** 3 * a[k] + 3 * (1 - t) ** 2 * t * c[k] + 3 * (1 - t) * t * t * e[k] + t ** 3 * b[k]
                for k in range(2))
        n = 200
        for i in range(1, n + 1):
            p = curve(i / n)
            if math.dist(p, pts[-1]) >= step or i == n:
                pts.append(p)
    return pts


def arrow(at, towards, size=11):
    """A small open chevron at `at`, pointing along the stroke."""
    ang = math.atan2(towards[1] - at[1], towards[0] - at[0])
    wing = lambda s: (at[0] - size * math.cos(ang + s), at[1] - size * math.sin(ang + s))
    (x1, y1), (x2, y2) = wing(0.6), wing(-0.6)
    return (f'<path d="M{x1:.1f},{y1:.1f} L{at[0]:.1f},{at[1]:.1f} L{x2:.1f},{y2:.1f}" fill="none" '
            f'stroke="{GUIDE}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>')


def guide(path):
    """The faint line along one stroke with its arrows, the last one at its end."""
    pts = samples(path)
    if len(pts) < 2:
        return ""
    out = (f'<path d="{svg_d(path)}" fill="none" stroke="{GUIDE}" stroke-width="3" '
           f'stroke-dasharray="2 7" stroke-linecap="round" opacity="0.8"/>')
    run, next_at = 0.0, DOT_R + ARROW_EVERY * 0.6
    total = sum(math.dist(pts[i], pts[i + 1]) for i in range(len(pts) - 1))
    for i in range(1, len(pts)):
        run += math.dist(pts[i - 1], pts[i])
        if run >= next_at and total - run > ARROW_EVERY * 0.4:
            j = min(i + 3, len(pts) - 1)
            out += arrow(pts[i], pts[j]) if pts[j] != pts[i] else ""
            next_at += ARROW_EVERY
    end, before = pts[-1], pts[max(0, len(pts) - 6)]
    return out + arrow(end, (2 * end[0] - before[0], 2 * end[1] - before[1]))


def start_dot(p, number):
    return (f'<circle cx="{p[0]:.1f}" cy="{p[1]:.1f}" r="{DOT_R}" fill="{DOT}" stroke="#ffffff" '
            f'stroke-width="3"/>'
            f'<text x="{p[0]:.1f}" y="{p[1] + 6.5:.1f}" font-family="{ANDIKA}" font-size="19" '
            f'font-weight="bold" text-anchor="middle" fill="#ffffff">{number}</text>')


# ---- Glyphs and pages

def glyph(ch, x, size):
    return (f'<text x="{x:.1f}" y="{BASE}" font-family="{ANDIKA}" font-size="{size}" '
            f'fill="#f1f3f5" stroke="#adb5bd" stroke-width="5" '
            f'stroke-dasharray="16 10" stroke-linejoin="round">{ch}</text>')


def ink_box(ch, size):
    """The glyph's ink box, x measured from where its text starts."""
    doc = svg_doc(W, H, f'<text x="{MEASURE_AT}" y="{BASE}" font-family="{ANDIKA}" '
                        f'font-size="{size}" fill="#000">{ch}</text>')
    png = subprocess.run(["rsvg-convert", "-b", "white"], input=doc.encode(),
                         capture_output=True, check=True).stdout
    geo = subprocess.run(["/usr/bin/convert", "png:-", "-format", "%@", "info:"], input=png,
                         capture_output=True, check=True).stdout.decode()
    w, h, bx, by = map(int, re.match(r"(\d+)x(\d+)\+(\d+)\+(\d+)", geo).groups())
    return bx - MEASURE_AT, by, w, h


def row(groups, centres, gap, boxes):
    """Each group of (glyph, size) centred on its x by ink: [(glyph, size, text x, ink box)]."""
    out = []
    for group, cx in zip(groups, centres):
        width = sum(boxes[g][2] for g in group) + gap * (len(group) - 1)
        left = cx - width / 2
        for ch, size in group:
            dx, by, w, h = boxes[(ch, size)]
            out.append((ch, size, left - dx, (left, by, w, h)))
            left += w + gap
    return out


def letter_pages():
    letters = [chr(c) for c in range(ord("A"), ord("Z") + 1)]
    pages = []
    for p in range(9):
        group = letters[3 * p: 3 * p + 3]
        centres = [W / 2 + (i - (len(group) - 1) / 2) * 420 for i in range(len(group))]
        pages.append(([[(ch, CAP), (ch.lower(), SMALL)] for ch in group], centres, PAIR_GAP))
    return pages


def number_pages():
    pages = []
    for p in range(5):
        numbers = range(4 * p + 1, 4 * p + 5)
        groups = [[(d, CAP if n < 10 else TEENS) for d in str(n)] for n in numbers]
        pages.append((groups, [W / 2 + (i - 1.5) * 310 for i in range(4)], DIGIT_GAP))
    return pages


def lines():
    out = ""
    for y, dash in [(BASE - 216, "12 12"), (BASE - 150, "6 14"), (BASE, "none")]:
        out += (f'<path d="M30,{y} H{W - 30}" stroke="#dee2e6" stroke-width="4" '
                f'stroke-dasharray="{dash}" fill="none"/>')
    return out


overlaps = []


def how_written(placed_glyphs, strokes, numbering):
    """Guides then dots for glyphs laid out together; `numbering` "glyph" counts from 1 in each glyph,
    "group" counts on across the glyphs (the two digits of 12 are strokes 1 and 2)."""
    guides, dots, n = "", "", 0
    for ch, _, _, box in placed_glyphs:
        if numbering == "glyph":
            n = 0
        starts = []
        for path in strokes[ch]:
            p = placed(path, box)
            n += 1
            start = p[0][1]
            for other in starts:
                if math.dist(other, start) < 2 * DOT_R:
                    overlaps.append(f"{ch!r} at {start[0]:.0f},{start[1]:.0f} ({math.dist(other, start):.0f} px)")
            starts.append(start)
            guides += guide(p)
            dots += start_dot(start, n)
    return guides + dots


def page(spec, strokes, boxes, numbering):
    groups, centres, gap = spec
    body = lines()
    laid = row(groups, centres, gap, boxes)
    body += "".join(glyph(ch, x, size) for ch, size, x, _ in laid)
    if numbering == "glyph":
        body += how_written(laid, strokes, numbering)
    else:
        i = 0
        for group in groups:
            body += how_written(laid[i:i + len(group)], strokes, numbering)
            i += len(group)
    return svg_doc(W, H, body), laid


def sheet(strokes, boxes):
    """Every glyph at the page's size in a grid, outlined, with its strokes."""
    cell_w, cell_h, cols = 260, 380, 10
    glyphs = sorted(boxes, key=lambda g: (not g[0].isupper(), not g[0].islower(), g[0], -g[1]))
    glyphs = [g for g in glyphs if g[1] != TEENS]
    body = ""
    for i, (ch, size) in enumerate(glyphs):
        cx, top = (i % cols) * cell_w + cell_w / 2, (i // cols) * cell_h
        dx, by, w, h = boxes[(ch, size)]
        x = cx - w / 2
        body += f'<g transform="translate(0,{top - BASE + 300})">'
        body += glyph(ch, x - dx, size)
        body += (f'<rect x="{x:.1f}" y="{by}" width="{w}" height="{h}" fill="none" stroke="#ffc9c9" '
                 f'stroke-width="1"/>')
        body += how_written([(ch, size, x - dx, (x, by, w, h))], strokes, "glyph") + "</g>"
    rows = (len(glyphs) + cols - 1) // cols
    return svg_doc(cols * cell_w, rows * cell_h, f'<rect width="100%" height="100%" fill="#fff"/>{body}')


def main(table, out, sheet_dir):
    strokes = read_strokes(table)
    wanted = [chr(c) for c in range(ord("A"), ord("Z") + 1)] + \
             [chr(c) for c in range(ord("a"), ord("z") + 1)] + [str(d) for d in range(10)]
    missing = [g for g in wanted if g not in strokes]
    if missing:
        raise SystemExit(f"{table}: no strokes for {' '.join(missing)}")
    specs = [("huruf", i, s, "glyph") for i, s in enumerate(letter_pages(), 1)] + \
            [("angka", i, s, "group") for i, s in enumerate(number_pages(), 1)]
    needed = sorted({g for _, _, (groups, _, _), _ in specs for group in groups for g in group})
    needed += [(d, CAP) for d in "0" if (d, CAP) not in needed]
    with ThreadPoolExecutor(max_workers=8) as pool:
        boxes = dict(zip(needed, pool.map(lambda g: ink_box(*g), needed)))
    layout = ["# page\tglyph\tink box on the page: x y w h (made by tools/make-assets; do not edit)"]
    for name, i, spec, numbering in specs:
        doc, laid = page(spec, strokes, boxes, numbering)
        write(f"{out}/{name}_{i}.svg", doc)
        layout += [f"{name}_{i}\t{ch}\t{b[0]:.1f} {b[1]} {b[2]} {b[3]}" for ch, _, _, b in laid]
    write(f"{out}/glyphs.tsv", "\n".join(layout) + "\n")
    write(f"{sheet_dir}/strokes.svg", sheet(strokes, boxes))
    if overlaps:
        raise SystemExit("start dots too close: " + "; ".join(sorted(set(overlaps))))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3])
