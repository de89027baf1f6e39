"""The songs' table, tools/songs.tsv: a row per song, in list order. Everything the song's assets need
comes from its row: the tune, the spoken title, its button's picture and its own picture."""
import os

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "songs.tsv")


def rows(table=TABLE):
    """Every song's columns, as a list of lists, skipping the heading and blank lines."""
    out = []
    with open(table, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            out.append(line.rstrip("\n").split("\t"))
    return out


def list_picture(row):
    return row[8]


def scene(row):
    """(sky top, sky bottom, ground or None, [(picture, cx, cy, size[, "mirror"])...])."""
    sky, _, items = row[9].partition(":")
    top, bottom, ground = sky.split()
    parsed = []
    for item in items.split(";"):
        words = item.split()
        entry = (words[0], *(int(w) for w in words[1:4]), *words[4:])
        parsed.append(entry)
    return top, bottom, None if ground == "-" else ground, parsed
