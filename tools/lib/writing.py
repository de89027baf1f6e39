"""Tracing pages: letters A-Z over 9 pages (upper and lower case side by side) and numbers 1-20
over 5 pages, as light grey dashed Andika outlines on writing lines, with a green dot where the
first stroke of each capital or number starts. 1280 x 560, transparent outside the glyphs."""
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from common import ANDIKA, svg_doc, write

W, H = 1280, 560
BASE = 390        # baseline
CAP = 300         # font size of the big glyphs

# Where the first stroke starts, as a share of the glyph's ink box (x from left, y from top).
START = {
    "A": (0.5, 0.0), "B": (0.05, 0.0), "C": (0.9, 0.18), "D": (0.05, 0.0), "E": (0.05, 0.0),
    "F": (0.05, 0.0), "G": (0.9, 0.18), "H": (0.05, 0.0), "I": (0.5, 0.0), "J": (0.85, 0.0),
    "K": (0.05, 0.0), "L": (0.05, 0.0), "M": (0.05, 1.0), "N": (0.05, 1.0), "O": (0.5, 0.0),
    "P": (0.05, 0.0), "Q": (0.5, 0.0), "R": (0.05, 0.0), "S": (0.88, 0.15), "T": (0.0, 0.0),
    "U": (0.05, 0.0), "V": (0.0, 0.0), "W": (0.0, 0.0), "X": (0.0, 0.0), "Y": (0.0, 0.0),
    "Z": (0.0, 0.0),
    "0": (0.5, 0.0), "1": (0.1, 0.2), "2": (0.08, 0.2), "3": (0.1, 0.14), "4": (0.7, 0.0),
    "5": (0.9, 0.0), "6": (0.8, 0.05), "7": (0.0, 0.0), "8": (0.85, 0.16), "9": (0.9, 0.3),
}


def glyph(text, x, size):
    return (f'<text x="{x:.0f}" y="{BASE}" font-family="{ANDIKA}" font-size="{size}" '
            f'text-anchor="middle" fill="#f1f3f5" stroke="#adb5bd" stroke-width="5" '
            f'stroke-dasharray="16 10" stroke-linejoin="round">{text}</text>')


def ink_box(text, x, size):
    doc = svg_doc(W, H, f'<text x="{x:.0f}" y="{BASE}" font-family="{ANDIKA}" font-size="{size}" '
                        f'text-anchor="middle" fill="#000">{text}</text>')
    png = subprocess.run(["rsvg-convert", "-b", "white"], input=doc.encode(),
                         capture_output=True, check=True).stdout
    geo = subprocess.run(["/usr/bin/convert", "png:-", "-format", "%@", "info:"], input=png,
                         capture_output=True, check=True).stdout.decode()
    w, h, bx, by = map(int, re.match(r"(\d+)x(\d+)\+(\d+)\+(\d+)", geo).groups())
    return bx, by, w, h


def start_dot(ch, box):
    bx, by, w, h = box
    fx, fy = START[ch]
    x, y = bx + fx * w, by + fy * h
    return (f'<circle cx="{x:.0f}" cy="{y:.0f}" r="17" fill="#40c057" stroke="#ffffff" '
            f'stroke-width="5"/>')


def lines():
    guide = ""
    for y, dash in [(BASE - 216, "12 12"), (BASE - 150, "6 14"), (BASE, "none")]:
        guide += (f'<path d="M30,{y} H{W - 30}" stroke="#dee2e6" stroke-width="4" '
                  f'stroke-dasharray="{dash}" fill="none"/>')
    return guide


def page(items):
    """items: (text, x, size, first character for the start dot)."""
    with ThreadPoolExecutor(max_workers=8) as pool:
        boxes = list(pool.map(lambda it: ink_box(it[3], it[4], it[2]), items))
    body = lines()
    for (text, x, size, ch, _), box in zip(items, boxes):
        body += glyph(text, x, size)
    for (text, x, size, ch, _), box in zip(items, boxes):
        body += start_dot(ch, box)
    return svg_doc(W, H, body)


def letter_pages():
    letters = [chr(c) for c in range(ord("A"), ord("Z") + 1)]
    pages = []
    for p in range(9):
        group = letters[3 * p: 3 * p + 3]
        items = []
        for i, ch in enumerate(group):
            cx = W / 2 + (i - (len(group) - 1) / 2) * 420
            big = f'{ch}<tspan font-size="{CAP * 0.75:.0f}" dx="20">{ch.lower()}</tspan>'
            # The capital's own position, for its start dot: measured on the pair's left half.
            items.append((big, cx, CAP, ch, None))
        pages.append(items)
    return pages


def number_pages():
    pages = []
    for p in range(5):
        group = list(range(4 * p + 1, 4 * p + 5))
        pages.append([(str(n), W / 2 + (i - 1.5) * 310, CAP if n < 10 else 205, str(n)[0], None)
                      for i, n in enumerate(group)])
    return pages


def measured(items):
    """Resolves where each start dot goes: on the first character of the glyph as drawn."""
    out = []
    for text, x, size, ch, _ in items:
        if "<tspan" in text:
            # Measure the capital alone where it stands in the pair: the pair is centred on x.
            pair_w = ink_width(text, size)
            cap_w = ink_width(ch, size)
            out.append((text, x, size, ch, x - pair_w / 2 + cap_w / 2))
        elif len(text) > 1:
            pair_w = ink_width(text, size)
            first_w = ink_width(text[0], size)
            out.append((text, x, size, ch, x - pair_w / 2 + first_w / 2))
        else:
            out.append((text, x, size, ch, x))
    return out


def ink_width(text, size):
    return ink_box(text, W / 2, size)[2]


def main(out):
    for i, items in enumerate(letter_pages(), 1):
        write(f"{out}/huruf_{i}.svg", page(measured(items)))
    for i, items in enumerate(number_pages(), 1):
        write(f"{out}/angka_{i}.svg", page(measured(items)))


if __name__ == "__main__":
    main(sys.argv[1])
