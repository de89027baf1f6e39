"""Writes the SVGs of every button: one style for all of them, a bright rounded tile with a darker
rim, a light gloss and a soft shadow, holding one big friendly picture.

Sizes are screen units of the 1280 x 720 screen; the picture files are drawn at exactly that size.
"""
import sys

from common import (ANDIKA, ARABIC, INK, fitted, outlined_text, polygon, star, svg_doc, write)
import song_table

# Tile colours: (face, rim).
RED = ("#ff6b6b", "#c73a3a")
ORANGE = ("#ffa94d", "#d9771e")
YELLOW = ("#ffd43b", "#d4a800")
GREEN = ("#69db7c", "#2f9e44")
TEAL = ("#3bc9db", "#1098ad")
BLUE = ("#74c0fc", "#1c7ed6")
INDIGO = ("#91a7ff", "#4263eb")
PURPLE = ("#da77f2", "#9c36b5")
PINK = ("#f783ac", "#d6336c")
LIME = ("#a9e34b", "#66a80f")


def tile(w, h, colours, content, radius=None):
    face, rim = colours
    m = max(6, round(min(w, h) * 0.05))       # room for the shadow
    r = radius if radius is not None else min(w, h) * 0.22
    bw = max(4, min(w, h) * 0.045)
    tw, th = w - 2 * m, h - 2 * m - m * 0.6
    return svg_doc(w, h, f"""
<defs><filter id="soft" x="-20%" y="-20%" width="140%" height="140%">
  <feGaussianBlur stdDeviation="{m * 0.45:.1f}"/></filter></defs>
<rect x="{m}" y="{m + m * 0.8:.1f}" width="{tw}" height="{th}" rx="{r:.1f}" fill="#000"
      opacity="0.28" filter="url(#soft)"/>
<rect x="{m}" y="{m}" width="{tw}" height="{th}" rx="{r:.1f}" fill="{face}" stroke="{rim}"
      stroke-width="{bw:.1f}"/>
<path d="M{m + r:.1f},{m + bw:.1f} H{m + tw - r:.1f} Q{m + tw - bw:.1f},{m + bw:.1f}
         {m + tw - bw:.1f},{m + r:.1f} V{m + th * 0.38:.1f} Q{w / 2},{m + th * 0.30:.1f}
         {m + bw:.1f},{m + th * 0.38:.1f} V{m + r:.1f} Q{m + bw:.1f},{m + bw:.1f} {m + r:.1f},{m + bw:.1f} Z"
      fill="#ffffff" opacity="0.22"/>
<g transform="translate({m},{m})">{content(tw, th)}</g>""")


def pic(code, scale=0.72, dx=0.0, dy=0.0):
    """An OpenMoji picture whose ink fills the given share of the tile face, centred."""
    def content(tw, th):
        s = min(tw, th) * scale
        return fitted("om:" + code, (tw - s) / 2 + dx * tw, (th - s) / 2 + dy * th, s, s)
    return content


def pics(*items):
    """Several OpenMoji pictures: (code, cx, cy, size) as fractions of the face."""
    def content(tw, th):
        u = min(tw, th)
        return "".join(fitted("om:" + c, cx * tw - s * u / 2, cy * th - s * u / 2, s * u, s * u)
                       for c, cx, cy, s in items)
    return content


def glyphs(text, fills, font=ANDIKA, size=0.5, y=0.68, spacing=0.29, extra=None):
    def content(tw, th):
        n = len(text)
        out = ""
        for i, ch in enumerate(text):
            x = tw / 2 + (i - (n - 1) / 2) * spacing * tw
            out += outlined_text(ch, f"{x:.1f}", f"{th * y:.1f}", f"{th * size:.1f}",
                                 fills[i % len(fills)], font=font, sw=th * size * 0.09)
        return out + (extra(tw, th) if extra else "")
    return content


def drawn(fn):
    """Geometry drawn by the program on a 100-unit square centred in the face."""
    def content(tw, th):
        u = min(tw, th) * 0.72
        return (f'<g transform="translate({(tw - u) / 2:.1f},{(th - u) / 2:.1f}) scale({u / 100:.4f})">'
                f'{fn()}</g>')
    return content


def ink(d, fill="#ffffff", sw=7):
    return (f'<path d="{d}" fill="{fill}" stroke="{INK}" stroke-width="{sw}" '
            f'stroke-linejoin="round" stroke-linecap="round"/>')


def arrow_right():
    return ink("M8,38 H52 V16 L94,50 L52,84 V62 H8 Z")


def cross():
    return ink("M20,8 L50,38 L80,8 L92,20 L62,50 L92,80 L80,92 L50,62 L20,92 L8,80 L38,50 L8,20 Z")


def play():
    return ink("M22,8 L92,50 L22,92 Z", "#ffffff", 8)


def back_arrow():
    # Straight to the left: the way back, never the curl of undo.
    return ink("M92,38 H48 V16 L6,50 L48,84 V62 H92 Z")


def undo_arrow():
    # Three quarters of a turn round (56, 54), radius 28, with a head at its start pointing back the way
    # it came.
    arc = "M36.2,34.2 A28,28 0 1,1 44.2,79.4"
    return (f'<path d="{arc}" fill="none" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>'
            f'<path d="{arc}" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>'
            + ink("M26,18 L53,45 L18,53 Z"))


def share():
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="15" fill="#ffffff" stroke="{INK}" stroke-width="7"/>'
                   for x, y in [(76, 20), (22, 50), (76, 80)])
    return (f'<path d="M76,20 L22,50 L76,80" fill="none" stroke="{INK}" stroke-width="18" '
            f'stroke-linecap="round"/><path d="M76,20 L22,50 L76,80" fill="none" '
            f'stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>' + dots)


def more_apps():
    cols = ["#ff6b6b", "#ffd43b", "#69db7c", "#74c0fc"]
    return "".join(f'<rect x="{6 + 48 * (i % 2)}" y="{6 + 48 * (i // 2)}" width="40" height="40" rx="10" '
                   f'fill="{c}" stroke="{INK}" stroke-width="6"/>' for i, c in enumerate(cols))


def shapes_icon():
    return (f'<circle cx="28" cy="30" r="22" fill="#ff6b6b" stroke="{INK}" stroke-width="5"/>'
            f'<polygon points="{polygon(74, 34, 26, 3)}" fill="#ffd43b" stroke="{INK}" '
            f'stroke-width="5" stroke-linejoin="round"/>'
            f'<rect x="8" y="58" width="38" height="38" rx="4" fill="#4dabf7" stroke="{INK}" stroke-width="5"/>'
            f'<polygon points="{star(74, 77, 24, 10, 5)}" fill="#69db7c" stroke="{INK}" '
            f'stroke-width="5" stroke-linejoin="round"/>')


def notes_tile():
    return pic("1F3B6", 0.7)


def pen_colour():
    # A white crayon tip the app tints with the chooser's colour.
    return svg_doc(96, 96, f"""
<path d="M30,90 V40 L48,8 L66,40 V90 Z" fill="#ffffff" stroke="#9a9a9a" stroke-width="5"
      stroke-linejoin="round"/>
<path d="M30,40 H66" stroke="#9a9a9a" stroke-width="4"/>
<path d="M38,26 H58" stroke="#c8c8c8" stroke-width="3"/>
<path d="M30,60 H66 M30,74 H66" stroke="#d8d8d8" stroke-width="4"/>""")


def stars(n):
    body = ""
    for i in range(5):
        filled = i < n
        cx = 60 + i * 120
        fill, rim = ("#ffd43b", "#e8590c") if filled else ("#e9ecef", "#adb5bd")
        body += (f'<polygon points="{star(cx, 86, 58, 25, 5)}" fill="{fill}" stroke="{rim}" '
                 f'stroke-width="8" stroke-linejoin="round"/>')
        if filled:
            body += f'<ellipse cx="{cx - 12}" cy="70" rx="10" ry="6" fill="#fff" opacity="0.6"/>'
    return svg_doc(600, 160, f"""
<defs><filter id="soft"><feGaussianBlur stdDeviation="3"/></filter></defs>
<g opacity="0.25" filter="url(#soft)" transform="translate(0,6)">{body}</g>{body}""")


# The songs' buttons: a picture each, from its row of tools/songs.tsv.
SONG_PICTURES = [song_table.list_picture(row) for row in song_table.rows()]
SONG_COLOURS = [RED, ORANGE, YELLOW, GREEN, TEAL, BLUE, INDIGO, PURPLE, PINK, LIME]


def song_tile(i):
    def content(tw, th):
        size = th * (0.66 if i < 9 else 0.56)
        num = outlined_text(str(i + 1), f"{tw * 0.28:.1f}", f"{th * 0.5 + size * 0.36:.1f}",
                            f"{size:.1f}", "#ffffff", sw=size * 0.09)
        s = th * 0.74
        return num + fitted("om:" + SONG_PICTURES[i], tw * 0.74 - s / 2, (th - s) / 2, s, s)
    return tile(200, 120, SONG_COLOURS[i % len(SONG_COLOURS)], content, radius=26)


def buttons():
    b = {}
    cat = 200
    b["o_huruf"] = tile(cat, cat, RED, glyphs("ABC", ["#ffd43b", "#74c0fc", "#69db7c"], size=0.5))
    b["o_hijaiyah"] = tile(cat, cat, GREEN, glyphs("\u0627\u0628", ["#ffd43b", "#ff8787"], font=ARABIC,
                                                   size=0.55, y=0.62, spacing=0.36))
    b["o_angka"] = tile(cat, cat, BLUE, glyphs("123", ["#ffd43b", "#ff8787", "#b2f2bb"], size=0.52))
    b["o_bentuk"] = tile(cat, cat, YELLOW, drawn(shapes_icon))
    b["o_warna"] = tile(cat, cat, PURPLE, pic("1F3A8", 0.8))
    b["o_buah"] = tile(cat, cat, LIME, pic("1F34E", 0.8))
    b["o_hewan"] = tile(cat, cat, ORANGE, pic("1F408", 0.8))
    b["o_kendaraan"] = tile(cat, cat, TEAL, pic("1F697", 0.8))
    b["o_musik"] = tile(cat, cat, PINK, pic("1F3B8", 0.8))
    b["o_tulis"] = tile(cat, cat, INDIGO, pic("270F", 0.8))
    b["o_menu_lagu"] = tile(cat, cat, ORANGE, pic("1F3B6", 0.8))
    b["object489"] = tile(cat, cat, RED, pics(("1F58D", 0.36, 0.42, 0.62), ("1F58C", 0.64, 0.58, 0.62)))
    b["learn"] = tile(260, 260, GREEN, pic("1F4D6", 0.8))
    b["quiz"] = tile(260, 260, ORANGE, pics(("1F442", 0.34, 0.55, 0.6), ("2753", 0.72, 0.42, 0.5)))
    b["tulis_huruf"] = tile(260, 260, BLUE, glyphs("Aa", ["#ffffff"], size=0.55, y=0.66, spacing=0.34,
                                                  extra=lambda tw, th: fitted("om:270F", tw * 0.62, th * 0.5, th * 0.4, th * 0.4)))
    b["tulis_angka"] = tile(260, 260, PINK, glyphs("12", ["#ffffff"], size=0.55, y=0.66, spacing=0.34,
                                                  extra=lambda tw, th: fitted("om:270F", tw * 0.62, th * 0.5, th * 0.4, th * 0.4)))
    small = 120
    b["close"] = tile(small, small, RED, drawn(cross))
    b["home"] = tile(small, small, BLUE, pic("1F3E0", 0.8))
    b["next"] = tile(small, small, GREEN, drawn(arrow_right))
    b["prev"] = tile(small, small, GREEN,
                     lambda tw, th: f'<g transform="translate({tw},0) scale(-1,1)">{drawn(arrow_right)(tw, th)}</g>')
    b["exit"] = tile(small, small, PURPLE, pic("1F6AA", 0.8))
    b["clear"] = tile(small, small, YELLOW, pic("1F5D1", 0.8))
    b["print"] = tile(small, small, TEAL, pic("1F5A8", 0.8))
    b["undo"] = tile(small, small, PURPLE, drawn(undo_arrow))
    # Play again: the undo arrow turned the other way round, clockwise.
    b["replay"] = tile(small, small, TEAL,
                       lambda tw, th: f'<g transform="translate({tw},0) scale(-1,1)">{drawn(undo_arrow)(tw, th)}</g>')
    b["back"] = tile(small, small, ORANGE, drawn(back_arrow))
    b["share"] = tile(small, small, PINK, drawn(share))
    b["more_apps"] = tile(small, small, INDIGO, drawn(more_apps))
    b["start"] = tile(300, 300, GREEN, drawn(play), radius=150 - 15)
    b["song"] = tile(200, 120, ORANGE, notes_tile(), radius=26)
    for i in range(len(SONG_PICTURES)):
        b[f"song_{i + 1:02d}"] = song_tile(i)
    b["pen_colour"] = pen_colour()
    for n in range(1, 6):
        b[f"stars_{n}"] = stars(n)
    return b


def main(out):
    for name, doc in buttons().items():
        write(f"{out}/{name}.svg", doc)


if __name__ == "__main__":
    main(sys.argv[1])
