"""One 600 x 400 picture per song, named by the song's sound: a soft scene with the song's
characters from OpenMoji, so a child recognises the song without reading."""
import re
import sys

from common import _inner, emoji_path, fitted, ink_box, star, svg_doc, write

W, H = 600, 400

# sound name: (sky top, sky bottom, ground or None, [(picture, cx, cy, size)...])
# picture is an OpenMoji code, or code/colour to repaint its main colour.
SONGS = {
    "panjangumurnya": ("#ffe3ec", "#fff5f8", "#ffc9da",
                       [("1F388", 95, 140, 150), ("1F388/#4dabf7", 505, 140, 150),
                        ("1F382", 300, 235, 250), ("1F389", 470, 320, 90)]),
    "andaiaku": ("#d0ebff", "#f1f8ff", "#b2f2bb",
                 [("1F308", 300, 120, 260), ("1F9D2", 300, 260, 200), ("2B50", 90, 90, 70),
                  ("1F680", 510, 230, 110)]),
    "balonkuadalima": ("#d0ebff", "#f1f8ff", "#b2f2bb",
                       [("1F388", 100, 170, 150), ("1F388/#69db7c", 200, 130, 150),
                        ("1F388/#ffd43b", 300, 180, 150), ("1F388/#4dabf7", 400, 130, 150),
                        ("1F388/#da77f2", 500, 170, 150)]),
    "PotongBebekAngsa": ("#d3f9d8", "#f4fff6", "#74c0fc",
                         [("1F9A2", 200, 250, 220), ("1F986", 420, 270, 170), ("1F33C", 540, 110, 70)]),
    "menanamjagung": ("#fff3bf", "#fffbe6", "#c0a16b",
                      [("1F33D", 150, 220, 210), ("1F33D", 300, 210, 230), ("1F331", 450, 280, 130),
                       ("2600", 520, 80, 100)]),
    "disinisenang": ("#fff3bf", "#fffbe6", "#b2f2bb",
                     [("1F467", 160, 250, 170), ("1F9D2", 300, 240, 180), ("1F466", 440, 250, 170),
                      ("2600", 520, 75, 90)]),
    "sikancil": ("#d3f9d8", "#f4fff6", "#8ce99a",
                 [("1F333", 500, 170, 220), ("1F98C", 250, 230, 250), ("1F952", 470, 330, 90)]),
    "sukacita": ("#f3d9fa", "#fdf4ff", "#e5dbff",
                 [("1F600", 300, 210, 200), ("1F389", 110, 140, 130), ("1F38A", 490, 130, 130)]),
    "anakayam": ("#fff3bf", "#fffbe6", "#b2f2bb",
                 [("1F414", 190, 220, 230), ("1F424", 370, 300, 100), ("1F424", 470, 300, 100),
                  ("1F423", 540, 230, 80)]),
    "semutkecil": ("#d3f9d8", "#f4fff6", "#8ce99a",
                   [("1F33C", 470, 170, 200), ("1F41C", 140, 300, 120), ("1F41C", 270, 310, 110),
                    ("1F41C", 390, 320, 100)]),
    "burungkakatua": ("#d0ebff", "#f1f8ff", "#ffe8cc",
                      [("1FA9F", 200, 190, 250), ("1F99C", 230, 150, 150), ("1F475", 450, 240, 200)]),
    "liburtlahtiba": ("#c5f6fa", "#f0feff", None,
                      [("1F3D6", 300, 220, 330), ("26F5", 510, 190, 110), ("2600", 90, 80, 100)]),
    "Nama_Nama_Hari": ("#e7f5ff", "#f8fcff", "#d0ebff",
                       [("1F5D3", 230, 210, 250), ("2600", 440, 150, 120), ("1F319", 500, 280, 110)]),
    "Bintang_Kejora": ("#364fc7", "#5c7cfa", None,
                       [("1F31F", 300, 190, 230), ("1F319", 100, 100, 110), ("2B50", 500, 80, 70),
                        ("2B50", 480, 300, 60), ("2B50", 130, 300, 55)]),
    "Naik_Naik_ke_Puncak_Gunung": ("#d0ebff", "#f1f8ff", "#8ce99a",
                                   [("26F0", 300, 200, 330), ("1F332", 90, 300, 120),
                                    ("1F332", 510, 300, 120), ("2601", 470, 70, 100)]),
    "burungkutilang": ("#d3f9d8", "#f4fff6", "#8ce99a",
                       [("1F333", 210, 200, 300), ("1F426", 430, 220, 170), ("2600", 530, 70, 90)]),
    "gelang": ("#fff0f6", "#fffafc", "#ffdeeb",
               [("1F4FF", 200, 200, 220), ("1F48D", 430, 210, 170), ("2728", 520, 90, 80)]),
    "Gundul_Gundul_Pacul": ("#fff3bf", "#fffbe6", "#b2f2bb",
                            [("1F9D1-200D-1F9B2", 230, 230, 240), ("1F9FA", 440, 250, 160),
                             ("1F35A", 440, 150, 100)]),
    "bilakuingat": ("#ffe3e3", "#fff5f5", "#ffc9c9",
                    [("1F46A", 240, 250, 220), ("1F4AD", 440, 130, 170), ("2764", 440, 120, 70)]),
    "Duamatasaya": ("#e3fafc", "#f5feff", "#c5f6fa",
                    [("1F440", 300, 130, 220), ("1F443", 300, 250, 110), ("1F442", 110, 210, 130),
                     ("1F444", 300, 340, 100), ("1F442", 490, 210, 130, "mirror")]),
}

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
    for name, (top, bottom, ground, items) in SONGS.items():
        write(f"{out}/{name}.svg", scene(top, bottom, ground, items))


if __name__ == "__main__":
    main(sys.argv[1])
