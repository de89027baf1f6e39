"""Writes the 1280 x 720 backdrops: soft pastel scenes of flat shapes with faint motifs, light enough
that buttons and cards stand out in front of them."""
import random
import sys

from common import ANDIKA, ARABIC, fitted, polygon, star, svg_doc, write

W, H = 1280, 720

# name: (sky top, sky bottom, near hill, far hill)
SCENES = {
    "main": ("#bfe6ff", "#eaf7ff", "#bfe8a8", "#d8f2c6"),
    "start": ("#ffe3b8", "#fff6e6", "#b9e6a0", "#d6f0c2"),
    "huruf": ("#ffd6d6", "#fff1f1", "#ffc2c2", "#ffe0e0"),
    "hijaiyah": ("#d3f5dc", "#f0fff3", "#b8eac4", "#d6f5de"),
    "angka": ("#d6e8ff", "#f1f7ff", "#bcd8ff", "#dbe9ff"),
    "bentuk": ("#fff3bf", "#fffbe6", "#ffe89a", "#fff2c4"),
    "warna": ("#f0dcff", "#fbf3ff", "#e3c4fa", "#f0dffc"),
    "buah": ("#e2f7c8", "#f7fff0", "#cdeea8", "#e2f6cc"),
    "hewan": ("#ffe4c7", "#fff6ec", "#c9e9a6", "#def3c8"),
    "kendaraan": ("#cdf1f7", "#effcff", "#c6c9cf", "#dfe2e6"),
    "musik": ("#ffd9e8", "#fff2f7", "#ffc4da", "#ffe0ec"),
    "reward": ("#fff0b3", "#fffbe8", "#ffe38f", "#fff0c2"),
    "songs": ("#e0dcff", "#f6f4ff", "#cdc6ff", "#e4e0ff"),
    "writing": ("#e6f4ea", "#fbfffc", "#d2ecd9", "#e6f5ea"),
    "colouring": ("#ffe8d6", "#fff8f1", "#ffd5b3", "#ffe6d1"),
}

# Faint motifs scattered over the sky: OpenMoji codes, or ('text', glyphs, font).
MOTIFS = {
    "main": ["2601", "1F33C", "1F98B", "1F338"],
    "start": ["2601", "1F98B", "1F41D"],
    "huruf": [("text", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", ANDIKA)],
    "hijaiyah": [("text", "\u0627\u0628\u062a\u062b\u062c\u062d\u062e\u062f\u0631\u0633\u0639\u0645\u0646\u0648\u064a", ARABIC)],
    "angka": [("text", "1234567890", ANDIKA)],
    "bentuk": [("shape", "", "")],
    "warna": ["1F3A8", "1F58C", "1F308"],
    "buah": ["1F34E", "1F34C", "1F347", "1F353", "1F34A"],
    "hewan": ["1F43E", "1F98B", "1F41F", "1F426"],
    "kendaraan": ["2601", "2708", "1F681"],
    "musik": ["1F3B5", "1F3B6", "1F3BC"],
    "reward": ["2B50", "1F389", "1F388", "1F31F"],
    "songs": ["1F3B5", "1F3B6", "2601"],
    "writing": ["270F", "1F58D", "1F4CF"],
    "colouring": ["1F58D", "1F58C", "1F3A8"],
}


def hills(near, far):
    return (f'<path d="M0,520 C220,430 420,470 640,500 C860,530 1060,430 1280,470 V720 H0 Z" fill="{far}"/>'
            f'<path d="M0,600 C260,540 470,590 700,600 C930,610 1100,540 1280,570 V720 H0 Z" fill="{near}"/>')


def sun(x, y):
    rays = star(x, y, 95, 72, 12)
    return (f'<polygon points="{rays}" fill="#ffe8a3" opacity="0.8"/>'
            f'<circle cx="{x}" cy="{y}" r="64" fill="#fff1b8"/>')


def motif(m, rnd, x, y, size):
    if isinstance(m, str):
        return fitted("om:" + m, x - size / 2, y - size / 2, size, size, 'opacity="0.35"')
    kind, glyphs, font = m
    if kind == "text":
        ch = rnd.choice(glyphs)
        return (f'<text x="{x:.0f}" y="{y + size * 0.35:.0f}" font-family="{font}" font-size="{size:.0f}" '
                f'text-anchor="middle" fill="#ffffff" opacity="0.55">{ch}</text>')
    colours = ["#ffffff", "#fff7d1", "#ffe4b5"]
    c = rnd.choice(colours)
    n = rnd.choice([3, 4, 5, 6, 0])
    r = size / 2
    if n == 0:
        return f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.0f}" fill="{c}" opacity="0.7"/>'
    return f'<polygon points="{polygon(x, y, r, n)}" fill="{c}" opacity="0.7"/>'


def scatter(name, rnd):
    out = ""
    ms = MOTIFS[name]
    cells = [(x, y) for y in range(90, 470, 150) for x in range(90, 1280, 180)]
    for i, (x, y) in enumerate(cells):
        if rnd.random() < 0.35:
            continue
        m = ms[i % len(ms)]
        out += motif(m, rnd, x + rnd.uniform(-40, 40), y + rnd.uniform(-30, 30), rnd.uniform(70, 110))
    return out


def sprout(x, y, s):
    # The app's sprout: a curved stem with two round leaves, on a little mound.
    return f"""<g transform="translate({x},{y}) scale({s})">
<ellipse cx="0" cy="10" rx="120" ry="34" fill="#a0d67f"/>
<path d="M0,10 C-6,-40 10,-80 0,-130" fill="none" stroke="#4f9d2f" stroke-width="16" stroke-linecap="round"/>
<path d="M0,-110 C-30,-160 -110,-170 -140,-130 C-100,-90 -30,-90 0,-110 Z" fill="#7ccc4f" stroke="#4f9d2f" stroke-width="8" stroke-linejoin="round"/>
<path d="M2,-125 C30,-185 110,-195 140,-150 C100,-110 30,-105 2,-125 Z" fill="#8fdc5f" stroke="#4f9d2f" stroke-width="8" stroke-linejoin="round"/>
<path d="M-25,-118 C-60,-135 -95,-135 -115,-130" fill="none" stroke="#4f9d2f" stroke-width="5" stroke-linecap="round"/>
<path d="M25,-133 C60,-155 95,-158 115,-150" fill="none" stroke="#4f9d2f" stroke-width="5" stroke-linecap="round"/>
</g>"""


def scene(name):
    top, bottom, near, far = SCENES[name]
    rnd = random.Random(name)
    body = (f'<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient></defs><rect width="{W}" height="{H}" fill="url(#sky)"/>')
    if name in ("main", "start", "hewan", "buah", "kendaraan"):
        body += sun(1120, 120)
    body += scatter(name, rnd)
    body += hills(near, far)
    if name == "kendaraan":
        body += ('<rect x="0" y="640" width="1280" height="80" fill="#b5b9c0"/>'
                 + "".join(f'<rect x="{x}" y="676" width="60" height="8" rx="4" fill="#f1f3f5"/>'
                           for x in range(30, 1280, 130)))
    if name == "start":
        body += sprout(640, 600, 1.6)
        for x, code in [(230, "1F33C"), (1040, "1F337"), (380, "1F33F"), (900, "1F33C")]:
            body += fitted("om:" + code, x - 55, 540, 110, 110)
    if name == "main":
        body += sprout(1180, 640, 0.5)
    return svg_doc(W, H, body)


def main(out):
    for name in SCENES:
        write(f"{out}/{name}.svg", scene(name))


if __name__ == "__main__":
    main(sys.argv[1])
