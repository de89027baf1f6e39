"""The song files: every one in tools/songs parses, its sound lasts as its notes say, its words table
matches its notes, and a file that breaks a rule is refused with the line it is on.

usage: python3 test_songfile.py [SONGS_DIR ASSETS_DIR]   (run by CTest as song-files)
"""
import os
import subprocess
import sys
import unittest

import songfile

HERE = os.path.dirname(os.path.abspath(__file__))
SONGS = os.path.join(HERE, "..", "songs")
ASSETS = os.path.join(HERE, "..", "..", "assets")

GOOD = """key G
tempo 120
beats 4
chords G:2 D7:2
line
G4 1 Pan-
B4 0.5 jang
D5 0.5 u-
line
C5 1 mur-
rest 1
"""


def refused(text):
    try:
        songfile.parse(text, "t.song")
    except songfile.SongFileError as e:
        return e.line, str(e)
    return None


class Rules(unittest.TestCase):
    def test_a_good_file_gives_its_notes_lines_and_times(self):
        song = songfile.parse(GOOD)
        self.assertEqual([n.line for n in song.notes], [0, 0, 0, 1, 1])
        self.assertEqual(song.total_beats(), 4)
        self.assertAlmostEqual(song.seconds(), 2.0)
        table = songfile.words_table(song, 1.5).splitlines()
        rows = [r.split("\t") for r in table if not r.startswith("#")]
        self.assertEqual(rows[0], ["1500", "2000", "67", "0", "Pan-"])
        self.assertEqual(rows[-1], ["2500", "3000", "72", "1", "mur-"])
        self.assertIn("# tune starts at 1500 ms", table)

    def test_each_broken_rule_is_refused_on_its_line(self):
        cases = [
            ("G4 1 Pan-", "G6 1 Pan-", 6, "outside the singing range"),
            ("G4 1 Pan-", "A3 1 Pan-", 6, "outside the singing range"),
            ("B4 0.5 jang", "jang", 7, "the syllable 'jang' has no note"),
            ("rest 1", "rest 1 la", 11, "has no note"),
            ("B4 0.5 jang", "B4 jang", 7, "the note B4 has no length"),
            ("B4 0.5 jang", "B4", 7, "the note B4 has no length"),
            ("D5 0.5 u-", "D5 0 u-", 8, "has no length"),
            ("B4 0.5 jang", "B4 0.5", 7, "has no syllable"),
            ("chords G:2 D7:2", "chords G:2 D7:1", 11, "the chords last 3 beats, the notes 4"),
            ("chords G:2 D7:2", "chords G:2 Q:2", 4, "not a chord"),
            ("tempo 120", "tempo fast", 2, "'tempo' takes"),
            ("beats 4", "beats 4\nsing id;rm", 4, "'sing' takes an espeak-ng voice"),
        ]
        for old, new, line, message in cases:
            with self.subTest(new=new):
                got = refused(GOOD.replace(old, new, 1))
                self.assertIsNotNone(got, new)
                self.assertEqual(got[0], line, got[1])
                self.assertIn(message, got[1])
                self.assertTrue(got[1].startswith(f"t.song:{line}: "), got[1])


class ABrokenSongFile(unittest.TestCase):
    def test_stops_the_build_naming_its_line_and_leaves_no_sound_or_words_of_that_song(self):
        import tempfile
        with tempfile.TemporaryDirectory() as d:
            songs, out, work = (os.path.join(d, x) for x in ("songs", "out", "work"))
            for x in (songs, out, work):
                os.makedirs(x)
            table = os.path.join(d, "songs.tsv")
            with open(table, "w", encoding="utf-8") as f:
                f.write("# name\ttitle\tkey\ttempo\tmood\nlagu\tlagu\tG\t120\tbright\n")
            with open(os.path.join(songs, "lagu.song"), "w", encoding="utf-8") as f:
                f.write(GOOD.replace("B4 0.5 jang", "B4 jang"))
            for ext in (".ogg", ".words"):  # what an earlier build left
                with open(os.path.join(out, "lagu" + ext), "w") as f:
                    f.write("old")
            r = subprocess.run([sys.executable, os.path.join(HERE, "songs.py"), table, songs, out, work],
                               capture_output=True, text=True)
            self.assertNotEqual(r.returncode, 0)
            self.assertIn("lagu.song:7: the note B4 has no length", r.stderr)
            self.assertEqual(os.listdir(out), [])


class TheSongFiles(unittest.TestCase):
    def test_every_song_file_builds_into_a_sound_as_long_as_its_notes(self):
        files = sorted(f for f in os.listdir(SONGS) if f.endswith(".song"))
        self.assertTrue(files)
        for f in files:
            name = f[:-len(".song")]
            with self.subTest(song=name):
                song = songfile.read(os.path.join(SONGS, f))
                words = os.path.join(ASSETS, "sounds", name + ".words")
                with open(words, encoding="utf-8") as w:
                    text = w.read()
                start = int(next(l for l in text.splitlines() if l.startswith("# tune starts at ")).split()[4])
                # The words table is the notes, timed from the tune's start (to the millisecond).
                def rows(t):
                    return [r.split("\t") for r in t.splitlines() if not r.startswith("#")]
                got, want = rows(text), rows(songfile.words_table(song, start / 1000))
                self.assertEqual([r[2:] for r in got], [r[2:] for r in want])
                for g, w in zip(got, want):
                    self.assertLessEqual(abs(int(g[0]) - int(w[0])), 1, g)
                    self.assertLessEqual(abs(int(g[1]) - int(w[1])), 1, g)
                # The sound: title, then the tune; the tune's last note and the fade after it.
                seconds = float(subprocess.run(["soxi", "-D", os.path.join(ASSETS, "sounds", name + ".ogg")],
                                               capture_output=True, text=True, check=True).stdout)
                last_note_end = max(e for _, e, n in songfile.timed_notes(song, start / 1000) if n.midi is not None)
                self.assertGreater(seconds, last_note_end, "the sound stops before its last note ends")
                self.assertLess(seconds, start / 1000 + song.seconds() + 0.9, "the sound goes on past its notes")


if __name__ == "__main__":
    if len(sys.argv) == 3:
        SONGS, ASSETS = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main(verbosity=1)
