"""Song files: a song's own melody written out note by note, with the syllable sung on each note.

    # comment
    key G                       the key note (C D E F G A, with # or b)
    tempo 112                   beats a minute
    beats 4                     beats a bar
    chords G:4 C:2 D7:2 ...     the accompaniment: chord and beats, in order (major, m minor, 7)
    sing id+f3                  (optional) the syllables are also sung by this espeak-ng voice, an
                                octave below the melody, tuned and timed to the notes
    line                        the notes after it are the next line of words on the screen
    G4 0.75 jang                a note: pitch, length in beats, the syllable sung on it
    rest 1                      a rest: only a length

A syllable ending in "-" is joined to the next one on the screen. The chords last exactly as long as
the notes. A file that breaks a rule is refused with the line it is on (SongFileError), so a song
never builds from a file that says something else than it means.
"""
import re
from dataclasses import dataclass, field

# What a child sings comfortably, with a little room: B3 to F5.
LOWEST, HIGHEST = 59, 77
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
PITCH = re.compile(r"^([A-G])([#b]?)(\d)$")
CHORD = re.compile(r"^([A-G][#b]?)(m|7)?:(\d+(?:\.\d+)?)$")
KEY = re.compile(r"^[A-G][#b]?$")
VOICE = re.compile(r"^[a-z]{2,3}(\+[a-z0-9]{1,12})?$")


class SongFileError(ValueError):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")
        self.line = line


@dataclass
class Note:
    midi: int | None  # None: a rest
    beats: float
    syllable: str | None
    line: int  # the line of words it belongs to (0, 1, ...)
    source_line: int


@dataclass
class Chord:
    root: int  # 0..11 above C
    quality: str  # "", "m" or "7"
    beats: float


@dataclass
class SongFile:
    key: str = ""
    tempo: int = 0
    beats_per_bar: int = 0
    sing: str = ""  # an espeak-ng voice, or "" for the melody alone
    chords: list = field(default_factory=list)
    notes: list = field(default_factory=list)

    def seconds_per_beat(self):
        return 60.0 / self.tempo

    def total_beats(self):
        return sum(n.beats for n in self.notes)

    def seconds(self):
        return self.total_beats() * self.seconds_per_beat()


def pitch_class(name):
    return (NOTE_NAMES[name[0]] + {"": 0, "#": 1, "b": -1}[name[1:]]) % 12


def midi_of(token):
    m = PITCH.match(token)
    if not m:
        return None
    letter, accidental, octave = m.groups()
    return 12 * (int(octave) + 1) + NOTE_NAMES[letter] + {"": 0, "#": 1, "b": -1}[accidental]


def note_name(midi):
    names = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
    return f"{names[midi % 12]}{midi // 12 - 1}"


def length_of(token):
    try:
        beats = float(token)
    except ValueError:
        return None
    return beats if 0 < beats <= 16 else None


def parse(text, path="song"):
    song = SongFile()
    words_line = 0
    started_lines = False
    seen_notes = False
    for number, raw in enumerate(text.splitlines(), start=1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        tokens = line.split()
        head = tokens[0]

        def refuse(message):
            raise SongFileError(path, number, message)

        if head == "key":
            if len(tokens) != 2 or not KEY.match(tokens[1]):
                refuse("'key' takes one key note, such as G or Bb")
            song.key = tokens[1]
        elif head == "tempo":
            if len(tokens) != 2 or not tokens[1].isdigit() or not 40 <= int(tokens[1]) <= 200:
                refuse("'tempo' takes beats a minute, 40 to 200")
            song.tempo = int(tokens[1])
        elif head == "beats":
            if len(tokens) != 2 or tokens[1] not in ("2", "3", "4", "6"):
                refuse("'beats' takes the beats of a bar: 2, 3, 4 or 6")
            song.beats_per_bar = int(tokens[1])
        elif head == "sing":
            if len(tokens) != 2 or not VOICE.match(tokens[1]):
                refuse("'sing' takes an espeak-ng voice, such as id+f3")
            song.sing = tokens[1]
        elif head == "chords":
            for t in tokens[1:]:
                m = CHORD.match(t)
                if not m or float(m.group(3)) <= 0:
                    refuse(f"'{t}' is not a chord and its beats, such as G:4 or D7:2")
                song.chords.append(Chord(pitch_class(m.group(1)), m.group(2) or "", float(m.group(3))))
        elif head == "line":
            if len(tokens) != 1:
                refuse("'line' stands alone")
            if started_lines and seen_notes:
                words_line += 1
            started_lines = True
            seen_notes = False
        elif head == "rest":
            if len(tokens) < 2 or length_of(tokens[1]) is None:
                refuse("the rest has no length (beats, more than 0)")
            if len(tokens) > 2:
                refuse(f"the syllable '{tokens[2]}' has no note: a rest is not sung")
            song.notes.append(Note(None, length_of(tokens[1]), None, words_line, number))
        else:
            midi = midi_of(head)
            if midi is None:
                refuse(f"the syllable '{head}' has no note (a line starts with a pitch such as G4, or 'rest')")
            if not LOWEST <= midi <= HIGHEST:
                refuse(f"{head} is outside the singing range {note_name(LOWEST)} to {note_name(HIGHEST)}")
            if len(tokens) < 2 or length_of(tokens[1]) is None:
                refuse(f"the note {head} has no length (beats, more than 0)")
            if len(tokens) > 3:
                refuse(f"one syllable a note: '{' '.join(tokens[2:])}'")
            syllable = tokens[2] if len(tokens) == 3 else None
            song.notes.append(Note(midi, length_of(tokens[1]), syllable, words_line, number))
            seen_notes = True
    check_whole(song, path, len(text.splitlines()))
    return song


def check_whole(song, path, last_line):
    def refuse(line, message):
        raise SongFileError(path, line, message)

    for what, value in (("key", song.key), ("tempo", song.tempo), ("beats", song.beats_per_bar)):
        if not value:
            refuse(last_line, f"the song has no '{what}' line")
    sung = [n for n in song.notes if n.midi is not None]
    if not sung:
        refuse(last_line, "the song has no notes")
    if any(n.syllable for n in sung):
        for n in sung:
            if not n.syllable:
                refuse(n.source_line, f"the note {note_name(n.midi)} has no syllable, as every note of a sung song needs")
    chord_beats = sum(c.beats for c in song.chords)
    if abs(chord_beats - song.total_beats()) > 1e-6:
        refuse(last_line, f"the chords last {chord_beats:g} beats, the notes {song.total_beats():g}")


def read(path):
    with open(path, encoding="utf-8") as f:
        return parse(f.read(), path)


def timed_notes(song, start_seconds=0.0):
    """(start, end, note) in seconds for every note, rests included."""
    spb = song.seconds_per_beat()
    t = start_seconds
    out = []
    for n in song.notes:
        end = t + n.beats * spb
        out.append((t, end, n))
        t = end
    return out


def words_table(song, start_seconds):
    """The sung syllables for the app: start and end in milliseconds, pitch, line of words, syllable."""
    rows = ["# start ms\tend ms\tmidi pitch\tline\tsyllable (made by tools/make-assets from a song file)",
            f"# tune starts at {round(start_seconds * 1000)} ms"]
    for start, end, n in timed_notes(song, start_seconds):
        if n.midi is not None and n.syllable:
            rows.append(f"{round(start * 1000)}\t{round(end * 1000)}\t{n.midi}\t{n.line}\t{n.syllable}")
    return "\n".join(rows) + "\n"
