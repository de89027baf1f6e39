"""One 600 x 400 picture per song, named by the song's sound: a soft scene with the song's
characters from OpenMoji, so a child recognises the song without reading. Each scene is its row's last
column in tools/songs.tsv (read by song_table.py)."""
import re
import sys

from common import _inner, emoji_path, fitted, ink_box, star, svg_doc, write
import song_table

W, H = 600, 400

REDS = {"#ea5a47", "#d22f27"}


def repainted(code, colour, x, y, w, h):
    """The balloon and friends in another colour: every red of the picture becomes colour."""
    body = _inner(emoji_path(code))
    body = re.sub(r'fill="(#[0-9a-fA-F]{6})"',
                  lambda m: f'fill="{colour}"' if m.group(1).lower() in REDS else m.group(0), body)
    bx, by, bw, bh = ink_box("om:" + code)
    return (f'<svg x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" '
            f'viewBox="{bx} {by} {bw} {bh}">{body}</svg>')


def item(spec):
    pic, cx, cy, size = spec[:4]
    x, y = cx - size / 2, cy - size / 2
    if "/" in pic:
        code, colour = pic.split("/")
        out = repainted(code, colour, x, y, size, size)
    else:
        out = fitted("om:" + pic, x, y, size, size)
    if len(spec) > 4 and spec[4] == "mirror":
        out = f'<g transform="translate({2 * cx},0) scale(-1,1)">{out}</g>'
    return out


def scene(top, bottom, ground, items):
    body = (f'<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" '
            f'stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient></defs>'
            f'<rect width="{W}" height="{H}" rx="36" fill="url(#sky)"/>')
    if ground:
        body += (f'<path d="M0,320 C150,290 300,330 450,305 C520,295 570,300 600,310 V364 '
                 f'A36,36 0 0 1 564,400 H36 A36,36 0 0 1 0,364 Z" fill="{ground}"/>')
    if top == "#364fc7":
        body += "".join(f'<polygon points="{star(x, y, 6, 2.5, 4)}" fill="#fff" opacity="0.8"/>'
                        for x, y in [(60, 200), (220, 50), (380, 60), (560, 180), (250, 350), (400, 360)])
    return svg_doc(W, H, body + "".join(item(i) for i in items))


def main(out):
    for row in song_table.rows():
        write(f"{out}/{row[0]}.svg", scene(*song_table.scene(row)))


if __name__ == "__main__":
    main(sys.argv[1])
