"""Writes one SVG per learning card kind into the given folder.

The raster step trims each picture to its ink and fits it into the card square, so the SVGs
here only need the right content, not exact placement.
"""
import math
import sys

from common import (ARABIC, BRIGHT, INK, blob, emoji, fitted, outlined_text, own, polygon, star,
                    svg_doc, write)

LETTERS = [chr(c) for c in range(ord("A"), ord("Z") + 1)]

# Arabic letters in alphabet order: card kind and the isolated letter.
HIJAIYAH = [
    ("alif", "\u0627"), ("ba", "\u0628"), ("ta", "\u062a"), ("tsa", "\u062b"),
    ("jim", "\u062c"), ("kha", "\u062d"), ("kho", "\u062e"), ("dal", "\u062f"),
    ("dzal", "\u0630"), ("ro", "\u0631"), ("zai", "\u0632"), ("sin", "\u0633"),
    ("syin", "\u0634"), ("shod", "\u0635"), ("dlod", "\u0636"), ("tho", "\u0637"),
    ("dzo", "\u0638"), ("ain", "\u0639"), ("ghoin", "\u063a"), ("fa", "\u0641"),
    ("qof", "\u0642"), ("kaf", "\u0643"), ("lam", "\u0644"), ("mim", "\u0645"),
    ("nun", "\u0646"), ("wau", "\u0648"), ("hha", "\u0647"), ("hamzah", "\u0621"),
    ("ya", "\u064a"),
]

# Colour cards: kind and the exact colour of its swatch.
COLOURS = [
    ("abu", "#808080"), ("biru", "#0000ff"), ("birulaut", "#006994"),
    ("birumuda", "#87cefa"), ("coklat", "#8b4513"), ("hijau", "#008000"),
    ("hitam", "#000000"), ("kuning", "#ffff00"), ("magenta", "#ff00ff"),
    ("merah", "#ff0000"), ("merahjambu", "#ff1493"), ("merahmuda", "#ffb6c1"),
    ("nila", "#4b0082"), ("oranye", "#ffa500"), ("putih", "#ffffff"),
    ("ungu", "#800080"),
]

# Fruit, animals, vehicles, instruments: kind and picture source.
PICTURES = [
    ("alpukat", "om:1F951"), ("anggur", "om:1F347"), ("apel", "om:1F34E"),
    ("cherry", "om:1F352"), ("jeruk", "om:1F34A"), ("kiwi", "om:1F95D"),
    ("labu", "om:1F383"), ("lemon", "om:1F34B"), ("mangga", "om:1F96D"),
    ("nanas", "om:1F34D"), ("pear", "om:1F350"), ("pisang", "om:1F34C"),
    ("semangka", "om:1F349"), ("strawberry", "om:1F353"), ("tomat", "om:1F345"),
    ("anjing", "om:1F415"), ("ayam", "om:1F413"), ("bebek", "om:1F986"),
    ("burung", "om:1F426"), ("gajah", "om:1F418"), ("harimau", "om:1F405"),
    ("ikan", "om:1F41F"), ("kelinci", "om:1F407"), ("kodok", "om:1F438"),
    ("kucing", "om:1F408"), ("kupu2", "om:1F98B"), ("lebah", "om:1F41D"),
    ("penguin", "om:1F427"), ("sapi", "om:1F404"), ("zebra", "om:1F993"),
    ("bajaj", "om:1F6FA"), ("becak", "own:becak"), ("bis", "om:1F68C"),
    ("delman", "delman"), ("helikopter", "om:1F681"), ("kapallaut", "om:1F6A2"),
    ("kapalterbang", "om:2708"), ("keretaapi", "om:1F686"), ("motor", "om:1F3CD"),
    ("pesawattempur", "own:pesawattempur"), ("sedan", "om:1F697"), ("truk", "om:1F69B"),
    ("biola", "om:1F3BB"), ("drum", "om:1F941"), ("guitar_akustik", "own:guitar_akustik"),
    ("guitar_elektrik", "om:1F3B8"), ("harpa", "om:1FA89"), ("keyboard", "own:keyboard"),
    ("piano", "own:piano"), ("saxophone", "om:1F3B7"), ("seruling", "om:1FA88"),
    ("tamborin", "own:tamborin"), ("terompet", "om:1F3BA"), ("xylophone", "own:xylophone"),
]

S = 1024  # working canvas of every card SVG
C = S / 2
SW = 14   # outline width on the working canvas


def latin(i, letter):
    colour = BRIGHT[i % len(BRIGHT)]
    big = outlined_text(letter, 400, 760, 720, colour, sw=SW * 1.6)
    small = outlined_text(letter.lower(), 830, 760, 430, colour, sw=SW * 1.3)
    return big + small


def number(n):
    colour = BRIGHT[(n * 5) % len(BRIGHT)]
    return outlined_text(str(n), C, 760, 760, colour, sw=SW * 1.6)


def arabic(i, glyph):
    colour = BRIGHT[(i * 7) % len(BRIGHT)]
    return outlined_text(glyph, C, 640, 560, colour, font=ARABIC, sw=SW)


def shape_el(tag, fill, **attrs):
    a = " ".join(f'{k.replace("_", "-")}="{v}"' for k, v in attrs.items())
    return (f'<{tag} {a} fill="{fill}" stroke="{INK}" stroke-width="{SW}" '
            f'stroke-linejoin="round"/>')


def pinwheel():
    colours = ["#e53935", "#fdd835", "#1e88e5", "#43a047"]
    out = []
    for k in range(4):
        a = k * 90
        out.append(f'<g transform="rotate({a} {C} {C})">'
                   + shape_el("path", colours[k],
                              d=f"M{C},{C} L{C},{C - 380} Q{C + 300},{C - 330} {C + 190},{C} Z")
                   + "</g>")
    out.append(shape_el("circle", "#ffffff", cx=C, cy=C, r=40))
    return "".join(out)


def shapes():
    r = 400
    return {
        "balingbaling": pinwheel(),
        "bintang": shape_el("polygon", "#fdd835", points=star(C, C + 30, r, r * 0.42, 5)),
        "bintangsegibanyak": shape_el("polygon", "#fb8c00", points=star(C, C, r, r * 0.72, 12)),
        "elipse": shape_el("ellipse", "#8e24aa", cx=C, cy=C, rx=r, ry=r * 0.58),
        "jajarangenjang": shape_el("polygon", "#00acc1",
                                   points=f"{C - 250},{C - 180} {C + 400},{C - 180} "
                                          f"{C + 250},{C + 180} {C - 400},{C + 180}"),
        "kotaktumpul": shape_el("rect", "#43a047", x=C - 340, y=C - 340, width=680, height=680,
                                rx=130),
        "lingkaran": shape_el("circle", "#e53935", cx=C, cy=C, r=r),
        "segidelapan": shape_el("polygon", "#d81b60", points=polygon(C, C, r, 8, -90 + 22.5)),
        "segiempat": shape_el("rect", "#1e88e5", x=C - 400, y=C - 250, width=800, height=500),
        "segienam": shape_el("polygon", "#7cb342", points=polygon(C, C, r, 6, 0)),
        "segilima": shape_el("polygon", "#3949ab", points=polygon(C, C, r, 5)),
        "segitigasamakaki": shape_el("polygon", "#f4511e",
                                     points=f"{C},{C - 420} {C + 230},{C + 380} {C - 230},{C + 380}"),
        "segitigasamasiku": shape_el("polygon", "#00897b",
                                     points=f"{C - 330},{C - 330} {C + 330},{C + 330} "
                                            f"{C - 330},{C + 330}")
                            + f'<path d="M{C - 330},{C + 230} h100 v100" fill="none" '
                              f'stroke="{INK}" stroke-width="{SW * 0.7}"/>',
        "segitigasamasisi": shape_el("polygon", "#fdd835", points=polygon(C, C + 80, r, 3)),
        "setengahlingkaran": shape_el("path", "#fb8c00",
                                      d=f"M{C - r},{C + 100} A{r},{r} 0 0 1 {C + r},{C + 100} Z"),
        "trapesium": shape_el("polygon", "#e53935",
                              points=f"{C - 220},{C - 220} {C + 220},{C - 220} "
                                     f"{C + 400},{C + 220} {C - 400},{C + 220}"),
    }


def swatch(i, colour):
    d = blob(C, C, 340, 5 + i % 3, 0.09, i * 1.7)
    drops = ""
    for k in range(3):
        a = i * 1.3 + k * 2.1
        x, y = C + 440 * math.cos(a), C + 440 * math.sin(a)
        drops += (f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{38 - 9 * k}" fill="{colour}" '
                  f'stroke="{INK}" stroke-width="{SW * 0.7}"/>')
    return (f'<path d="{d}" fill="{colour}" stroke="{INK}" stroke-width="{SW}" '
            f'stroke-linejoin="round"/>' + drops)


def delman():
    # The horse walks left, pulling the cart behind it.
    return (fitted("own:delman-cart", 330, 240, 600, 440, align="xMaxYMax")
            + fitted("om:1F40E", 0, 180, 520, 500, align="xMinYMax"))


def picture_body(src):
    if src == "delman":
        return delman()
    kind, name = src.split(":", 1)
    return (emoji if kind == "om" else own)(name, 0, 0, S)


def all_cards():
    cards = {}
    for i, letter in enumerate(LETTERS):
        cards["o_" + letter.lower()] = latin(i, letter)
    for n in range(1, 21):
        cards[f"o_{n}"] = number(n)
    for i, (kind, glyph) in enumerate(HIJAIYAH):
        cards["o_" + kind] = arabic(i, glyph)
    for kind, body in shapes().items():
        cards["o_" + kind] = body
    for i, (kind, colour) in enumerate(COLOURS):
        cards["o_" + kind] = swatch(i, colour)
    for kind, src in PICTURES:
        cards["o_" + kind] = picture_body(src)
    return cards


def main(out_dir):
    cards = all_cards()
    assert len(cards) == 161, len(cards)
    for kind, body in cards.items():
        write(f"{out_dir}/{kind}.svg", svg_doc(S, S, body))


if __name__ == "__main__":
    main(sys.argv[1])
