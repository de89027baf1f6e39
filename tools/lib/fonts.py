"""Makes the app's Latin font from Andika.

usage: fonts.py SOURCE.ttf OUT.ttf

The app writes its texts (Indonesian and English, in Latin letters) with it: the font keeps Basic Latin,
Latin-1, the general punctuation and a few signs, with every layout feature of those glyphs (kerning
included), and drops every other glyph: 670 KB become about 55 KB, which a phone on a slow network
downloads ten times sooner. A modified font may not carry the Reserved Font Names of its SIL Open Font
License ("Andika", "SIL"), so the subset is named Tunas Sans. Runs with Debian's python3-fonttools.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

KEPT = "U+0020-007E,U+00A0-00FF,U+2010-2026,U+2030-203A,U+20AC,U+2122"
FAMILY = "Tunas Sans"


def main():
    source, out = sys.argv[1:3]
    font = TTFont(source, recalcTimestamp=False)  # the same bytes on every run
    options = subset.Options()
    options.layout_features = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["Silt", "Silf", "Sill", "Glat", "Gloc", "Feat"]  # Graphite: the app lays out by itself
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]  # copyright, names, version, licence
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=subset.parse_unicodes(KEPT))
    subsetter.subset(font)
    version = font["name"].getDebugName(5) or ""
    names = {1: FAMILY, 2: "Regular", 3: f"{FAMILY} Regular; {version}",
             4: f"{FAMILY} Regular", 6: FAMILY.replace(" ", "") + "-Regular"}
    for record in font["name"].names:
        if record.nameID in names:
            record.string = names[record.nameID]
    font["name"].names = [r for r in font["name"].names if r.nameID in (0, 5, 13, 14) or r.nameID in names]
    font.save(out, reorderTables=False)


if __name__ == "__main__":
    main()
