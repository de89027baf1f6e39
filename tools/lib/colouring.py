"""Colouring book pictures: the line-art pages with their thumbnails, and the tool pictures.

usage: colouring.py <work dir> <out dir> <page checker>

Pages are derived from OpenMoji colour pictures: every filled shape is redrawn white with a black
outline and the picture's own lines are kept, then white becomes transparent. Each candidate goes
through the page checker (closed regions only); the first that pass, as many as the book's table
(content/colouring_book.h, kPictureCount) names, in the order below, become page_00, page_01, ...
"""
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from common import _inner, emoji_path, ink_box, svg_doc, write

PW, PH = 1200, 560


def picture_count():
    """The number of pictures the app's table names."""
    header = os.path.join(os.path.dirname(__file__), "..", "..", "content", "colouring_book.h")
    with open(header, encoding="utf-8") as f:
        m = re.search(r"kPictureCount\s*=\s*(\d+)\s*;", f.read())
    if not m:
        raise SystemExit("colouring: no kPictureCount in content/colouring_book.h")
    return int(m.group(1))


LINE = 1.2     # width of the picture's own lines, in OpenMoji's 72-unit grid
CONTOUR = 0.9  # width of the contours that close every filled shape

# Candidates in order of preference: friendly, big simple shapes.
CANDIDATES = [
    "1F408", "1F41F", "1F98B", "1F418", "1F697", "1F3E0", "1F422", "1F33B", "1F680",
    "26F5", "1F9F8", "1F382", "1F407", "1F438", "1F41E", "1F989", "1F415", "1F40B",
    "1F686", "2600", "1F388", "1F994", "26C4", "1F42C", "1F366", "1F981", "1F99C",
    "1F333", "1F40C", "1F980", "1FA81", "1F337", "1F996", "1F995",
]


def _restyle(m):
    tag, attrs, close = m.group(1), m.group(2), m.group(3)
    a = dict(re.findall(r'([\w:-]+)="([^"]*)"', attrs))
    fill = a.get("fill", "").lower()
    if fill.startswith("#") and fill not in ("#000", "#000000"):
        # A filled shape: white face, black contour. Black dots (eyes) stay black.
        a.update(fill="#ffffff", stroke="#000000")
        # The fill closes a shape but its contour must be closed too, or a fill leaks out.
        if tag == "polyline":
            tag = "polygon"
        if "d" in a:
            a["d"] = re.sub(r"(?<=[^zZ\s])\s*M", " Z M", a["d"].strip())
            if a["d"][-1] not in "zZ":
                a["d"] += " Z"
        a["stroke-linejoin"] = "round"
        a["stroke-width"] = str(CONTOUR)
    elif a.get("stroke", "none") != "none":
        a.update(stroke="#000000")
        a["stroke-width"] = str(LINE)
    for k in ("opacity", "fill-opacity", "stroke-opacity"):
        a.pop(k, None)
    return f"<{tag} " + " ".join(f'{k}="{v}"' for k, v in a.items()) + f"{close}>"


def outline_svg(code):
    body = re.sub(r"<(\w+)((?:\s+[\w:-]+=\"[^\"]*\")*)\s*(/?)>", _restyle, _inner(emoji_path(code)))
    x, y, w, h = ink_box("om:" + code)
    pad = 1.5
    box = f"{x - pad} {y - pad} {w + 2 * pad} {h + 2 * pad}"
    return svg_doc(PW, PH, f'<svg x="10" y="10" width="{PW - 20}" height="{PH - 20}" viewBox="{box}" '
                           f'preserveAspectRatio="xMidYMid meet">{body}</svg>')


def run(cmd):
    subprocess.run(cmd, check=True)


def line_art(svg, png):
    """Black lines whose opacity is their darkness, on transparent."""
    run(["rsvg-convert", "-b", "white", svg, "-o", png])
    run(["/usr/bin/convert", png, "-colorspace", "Gray", "-negate", "-background", "black",
         "-alpha", "shape", "-strip", "PNG32:" + png])


def thumb(page, png):
    run(["/usr/bin/convert", page, "-background", "white", "-flatten", "-resize", "192x132",
         "-gravity", "center", "-extent", "200x140", "-strip", "PNG24:" + png])


def tools_svgs():
    grey = "#9a9a9a"
    pen = svg_doc(44, 110, f"""
<path d="M6,106 V34 L22,4 L38,34 V106 Z" fill="#ffffff" stroke="{grey}" stroke-width="3" stroke-linejoin="round"/>
<path d="M6,34 H38" stroke="{grey}" stroke-width="3"/>
<path d="M15,18 H29" stroke="#cfcfcf" stroke-width="3"/>
<path d="M6,56 H38 M6,84 H38" stroke="#d9d9d9" stroke-width="4"/>""")
    eraser = svg_doc(44, 110, f"""
<rect x="5" y="8" width="34" height="98" rx="8" fill="#ff9ebb" stroke="#c2577a" stroke-width="3"/>
<rect x="5" y="58" width="34" height="48" rx="8" fill="#74c0fc" stroke="#1c7ed6" stroke-width="3"/>
<path d="M12,18 V48" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.6"/>""")
    # A paint pail tipped over, paint pouring from its rim into a puddle: what a child knows as a bucket.
    ink = "#1d1d1b"
    paint = "#ff6b6b"
    bucket = svg_doc(96, 96, f"""
<ellipse cx="70" cy="86" rx="22" ry="7" fill="{paint}" stroke="{ink}" stroke-width="3.5"/>
<path d="M58,58 C70,60 74,70 72,86 L64,86 C64,74 60,68 52,64 Z" fill="{paint}" stroke="{ink}" stroke-width="3.5"
 stroke-linejoin="round"/>
<g transform="translate(4 2) scale(0.92) rotate(38 40 52)">
<path d="M16,30 C16,4 64,4 64,30" fill="none" stroke="{ink}" stroke-width="4.5" stroke-linecap="round"/>
<path d="M14,32 L66,32 L59,86 L21,86 Z" fill="#74c0fc" stroke="{ink}" stroke-width="4.5" stroke-linejoin="round"/>
<path d="M17,52 L63,52 L61,66 L19,66 Z" fill="#d0ebff"/>
<ellipse cx="40" cy="32" rx="26" ry="8" fill="{paint}" stroke="{ink}" stroke-width="4.5"/>
</g>""")
    swatch = svg_doc(48, 48, """
<circle cx="24" cy="24" r="20" fill="#ffffff" stroke="#9a9a9a" stroke-width="4"/>""")
    penw = svg_doc(96, 96, """
<rect x="4" y="4" width="88" height="88" rx="20" fill="#ffffff" stroke="#9a9a9a" stroke-width="5"/>
<circle cx="48" cy="48" r="30" fill="none" stroke="#e0e0e0" stroke-width="3" stroke-dasharray="6 6"/>""")
    return {"pen": pen, "eraser": eraser, "bucket": bucket, "swatch": swatch, "penw": penw}


def tools(work, out):
    for name, doc in tools_svgs().items():
        svg = os.path.join(work, name + ".svg")
        write(svg, doc)
        run(["rsvg-convert", svg, "-o", os.path.join(out, name + ".png")])
        run(["/usr/bin/convert", os.path.join(out, name + ".png"), "-strip",
             "PNG32:" + os.path.join(out, name + ".png")])


def main():
    if sys.argv[1] == "tools":  # only the pens, eraser, bucket, swatch and width pictures
        os.makedirs(sys.argv[2], exist_ok=True)
        return tools(sys.argv[2], sys.argv[3])
    work, out, checker = sys.argv[1:4]
    cand = os.path.join(work, "candidates")
    os.makedirs(cand, exist_ok=True)
    os.makedirs(out, exist_ok=True)
    pngs = []
    for code in CANDIDATES:
        svg = os.path.join(cand, code + ".svg")
        write(svg, outline_svg(code))
        pngs.append(os.path.join(cand, code + ".png"))
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        list(pool.map(lambda p: line_art(p[:-4] + ".svg", p), pngs))
    passed = []
    for p in pngs:
        r = subprocess.run([checker, "page", p], capture_output=True, text=True)
        print(r.stdout.strip())
        if r.returncode == 0:
            passed.append(p)
    count = picture_count()
    if len(passed) < count:
        raise SystemExit(f"colouring: only {len(passed)} closed pages of {count}")
    for i, p in enumerate(passed[:count]):
        page = os.path.join(out, f"page_{i:02d}.png")
        run(["cp", p, page])
        thumb(page, os.path.join(out, f"thumb_{i:02d}.png"))
    tools(work, out)
    print("colouring pages:", " ".join(os.path.basename(p)[:-4] for p in passed[:count]))


if __name__ == "__main__":
    main()
