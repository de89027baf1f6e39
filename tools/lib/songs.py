"""The songs (a row each in songs.tsv): the title spoken, then the tune with a light accompaniment.

usage: songs.py <songs.tsv> <song files dir> <out dir> <work dir> <sed file>...

A song whose melody and words are free to use has a song file (songs/<sound>.song, see songfile.py):
its own melody, chords and syllables. It is played as written, and its sung syllables and their
times go to <sound>.words beside the sound, for the words on its screen. A file that breaks a rule
stops the build with the line it is on, and that song's sound and words are removed, so the app
never plays a song whose file did not build.

Every other tune is composed here, not taken from any recording: a melody writer seeded by the
song's name picks eight bars in the song's key and tempo (form A A' B A, steps more than leaps,
phrases ending on chord notes, the last on the key note) over a I-IV-V accompaniment.

Notes are made with sox's synthesiser (plucked melody, soft sine bass and chord pads) and mixed by
sox; the finished mix is encoded by audio.finish like every other sound.
"""
import math
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import songfile
from audio import finish, respell, run, speak

RATE = "22050"
KEYS = {"C": 60, "D": 62, "E": 64, "F": 65, "G": 67, "A": 57}
MAJOR = [0, 2, 4, 5, 7, 9, 11]
RHYTHMS = {
    "bright": [[1, 1, 1, 1], [0.5, 0.5, 1, 1, 1], [1, 0.5, 0.5, 1, 1], [1.5, 0.5, 1, 1],
               [0.5, 0.5, 0.5, 0.5, 1, 1]],
    "gentle": [[1, 1, 2], [2, 1, 1], [1, 1, 1, 1], [1.5, 0.5, 2]],
}
ENDINGS = [[1, 1, 2], [2, 2], [1, 1, 2]]
PROGRESSIONS = [[0, 3, 4, 0], [0, 4, 3, 4], [0, 5, 3, 4], [0, 3, 0, 4]]
CHORD = [0, 2, 4]  # scale steps of a triad on a degree


def freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def degree_pitch(root, degree):
    octave, step = divmod(degree, 7)
    return root + 12 * octave + MAJOR[step]


def phrase(rnd, mood, chords, end_degree):
    """Two bars of (scale degree, beats); degrees count from the key note (0)."""
    notes = []
    d = rnd.choice([0, 2, 4])
    for bar in range(2):
        last_bar = bar == 1
        rhythm = rnd.choice(ENDINGS if last_bar else RHYTHMS[mood])
        chord = chords[bar]
        for i, beats in enumerate(rhythm):
            if last_bar and i == len(rhythm) - 1:
                d = end_degree
            elif i == 0:
                # Bars start on a note of their chord, near the last note.
                options = [chord + c + 7 * o for c in CHORD for o in (-1, 0, 1)]
                d = min(options, key=lambda x: (abs(x - d), rnd.random()))
            else:
                d += rnd.choice([-2, -1, -1, 1, 1, 2, 0, 3, -3])
            d = max(-1, min(9, d))
            notes.append((d, beats))
    return notes


def compose(name, mood):
    rnd = random.Random(name)
    prog = rnd.choice(PROGRESSIONS)
    a = phrase(rnd, mood, prog[:2], rnd.choice([2, 4]))
    a2 = a[:-3] + phrase(rnd, mood, prog[2:], 0)[-3:]
    b = phrase(rnd, mood, [3, 4], 4)
    a3 = a[:-3] + a2[-3:]
    melody = a + a2 + b + a3
    chords = (prog[:2] + prog[2:] + [3, 4] + prog[:2])[:8]
    chords[-1] = 0
    return melody, chords


def note(work, kind, midi, beats, spb, vol):
    dur = beats * spb
    path = os.path.join(work, f"{kind}_{midi}_{beats}_{spb:.4f}.wav")
    if not os.path.exists(path):
        tmp = path + ".part.wav"
        if kind == "rest":
            run(["sox", "-R", "-n", "-r", RATE, "-c", "1", "-b", "16", tmp, "trim", "0", f"{dur:.4f}"])
        else:
            wave = {"mel": "pluck", "bass": "sine", "pad": "triangle"}[kind]
            fade_in = {"mel": "0.005", "bass": "0.01", "pad": "0.08"}[kind]
            run(["sox", "-R", "-n", "-r", RATE, "-c", "1", "-b", "16", tmp, "synth", f"{dur:.4f}", wave,
                 f"{freq(midi):.3f}", "vol", str(vol), "fade", "q", fade_in, f"{dur:.4f}",
                 f"{min(0.12, dur / 3):.4f}"])
        os.replace(tmp, path)
    return path


def voice(work, parts, out):
    # sox concatenates its inputs in order.
    run(["sox", "-R"] + parts + [out])


def mix(w, tracks, length, tail=0.0, fade=1.2):
    """The tracks mixed, with `tail` seconds of silence after them for the reverb to ring into, then
    faded out over the last `fade` seconds."""
    tune = os.path.join(w, "tune.wav")
    pad = ["pad", "0", f"{tail:.3f}"] if tail else []
    run(["sox", "-R", "-m"] + tracks + [tune] + pad + ["reverb", "20", "50", "60", "gain", "-n", "-3",
                                  "fade", "0", f"{length + tail - 0.01:.3f}", f"{fade}"])
    return tune


def concatenated(w, label, parts):
    path = os.path.join(w, label + ".wav")
    voice(w, parts, path)
    return path


def composed_tune(w, name, key, tempo, mood):
    root = KEYS[key]
    spb = 60.0 / tempo
    melody, chords = compose(name, mood)
    mel = [note(w, "mel", degree_pitch(root + 12 if root < 60 else root, d), b, spb, 0.55)
           for d, b in melody]
    bass, pad = [], []
    for c in chords:
        low = root - 24 if root >= 60 else root - 12
        bass += [note(w, "bass", degree_pitch(low, c), 2, spb, 0.5),
                 note(w, "bass", degree_pitch(low, c + 4), 2, spb, 0.4)]
        pad.append(note(w, "pad", degree_pitch(root - 12 if root >= 60 else root, c + 2), 4, spb, 0.12))
    tracks = [concatenated(w, label, parts) for label, parts in (("melody", mel), ("bass", bass), ("pad", pad))]
    return mix(w, tracks, sum(b for _, b in melody) * spb)


CHORD_TONES = {"": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10]}


def median_hz(path, low=100.0, high=420.0):
    """The middle of the pitches measured along a recording, where it is voiced."""
    import array
    import pitchcheck
    raw = subprocess.run(["sox", path, "-t", "raw", "-r", RATE, "-e", "signed", "-b", "16", "-c", "1", "-"],
                         capture_output=True, check=True).stdout
    a = array.array("h")
    a.frombytes(raw)
    found = []
    for i in range(0, len(a) - 900, 441):
        x = [float(v) for v in a[i:i + 900]]
        if max(abs(v) for v in x) > 3000:
            hz, strength = pitchcheck.measured_hz(x, low, high)
            if strength > 0.8:
                found.append(hz)
    found.sort()
    return found[len(found) // 2] if found else None


def sung_syllable(w, i, n, spb, voice):
    """One syllable sung on its note, an octave below the melody: espeak-ng speaks it on one level
    pitch (its pitch range set to nothing), near the note; sox tunes it to the note and stretches it
    to the note's length, keeping its pitch."""
    dur = n.beats * spb
    target = 440.0 * 2 ** ((n.midi - 12 - 69) / 12)
    # espeak-ng's pitch setting 50 gives about 179 Hz on this voice and 99 about 306 Hz.
    level = max(0, min(99, round(50 + (target - 179) * 49 / (306 - 179))))
    speed = max(80, min(175, round(140 * 0.45 / max(dur, 0.1))))
    text = n.syllable.rstrip("-,.!?")
    raw, trimmed, out = (os.path.join(w, f"sung_{i}_{k}.wav") for k in ("raw", "trim", "note"))
    run(["espeak-ng", "-m", "-v", voice, "-p", str(level), "-s", str(speed), "-w", raw,
         f'<speak><prosody range="0">{text}</prosody></speak>'])
    run(["sox", raw, "-r", RATE, "-c", "1", "-b", "16", trimmed, "silence", "1", "0.005", "1%",
         "reverse", "silence", "1", "0.005", "1%", "reverse"])
    have = median_hz(trimmed) or target
    length = wav_seconds(trimmed)
    run(["sox", trimmed, out, "pitch", f"{1200 * math.log2(target / have):.1f}",
         "tempo", "-s", f"{length / (dur * 0.92):.4f}", "pad", "0", f"{dur:.4f}", "trim", "0", f"{dur:.4f}",
         "fade", "0.01", f"{dur:.4f}", "0.04"])
    return out


def sung_track(w, song):
    spb = song.seconds_per_beat()
    parts = [sung_syllable(w, i, n, spb, song.sing) if n.midi is not None else note(w, "rest", 0, n.beats, spb, 0)
             for i, n in enumerate(song.notes)]
    return concatenated(w, "sung", parts)


def written_tune(w, song):
    """The song file's melody on the plucked voice, its chords as bass (root, then fifth) and pads,
    and the syllables sung over them where the file asks for a voice."""
    spb = song.seconds_per_beat()
    level = 0.3 if song.sing else 0.55
    mel = [note(w, "mel", n.midi, n.beats, spb, level) if n.midi is not None else note(w, "rest", 0, n.beats, spb, 0)
           for n in song.notes]
    bass, pads = [], [[], [], [], []]
    for c in song.chords:
        low = 43 + (c.root - 7) % 12  # G2 .. F#3
        halves = [c.beats / 2, c.beats / 2] if c.beats >= 2 else [c.beats]
        for i, beats in enumerate(halves):
            bass.append(note(w, "bass", low + (7 if i else 0), beats, spb, 0.5 if i == 0 else 0.4))
        tones = CHORD_TONES[c.quality]
        for voice_no in range(4):
            if voice_no < len(tones):
                pads[voice_no].append(note(w, "pad", low + 12 + tones[voice_no], c.beats, spb, 0.1))
            else:
                pads[voice_no].append(note(w, "rest", 0, c.beats, spb, 0))
    tracks = [concatenated(w, "melody", mel), concatenated(w, "bass", bass)]
    tracks += [concatenated(w, f"pad{i}", p) for i, p in enumerate(pads)]
    if song.sing:
        tracks.append(sung_track(w, song))
    # The last note sounds its whole length: the fade starts after it.
    return mix(w, tracks, song.seconds(), tail=0.8, fade=1.0)


def spoken_title(w, title, seds):
    spoken = os.path.join(w, "title.wav")
    speak(respell(title, seds), "id", spoken, speed="125")
    title_tr = os.path.join(w, "title22.wav")
    run(["sox", "-R", spoken, "-r", RATE, "-c", "1", "-b", "16", title_tr, "silence", "1", "0.005",
         "0.3%", "reverse", "silence", "1", "0.005", "0.3%", "reverse", "gain", "-n", "-2",
         "pad", "0", "0.6"])
    return title_tr


def wav_seconds(path):
    out = subprocess.run(["soxi", "-D", path], capture_output=True, text=True, check=True).stdout
    return float(out)


def leading_silence(w, sound):
    """Seconds of silence before a finished sound starts (the title's first syllable)."""
    stripped = os.path.join(w, "stripped.wav")
    run(["sox", sound, stripped, "silence", "1", "0.005", "0.3%"])
    return wav_seconds(sound) - wav_seconds(stripped)


def render(name, title, key, tempo, mood, song_path, out_dir, work, seds):
    w = os.path.join(work, name)
    os.makedirs(w, exist_ok=True)
    song = songfile.read(song_path) if song_path else None
    tune = written_tune(w, song) if song else composed_tune(w, name, key, tempo, mood)
    title_tr = spoken_title(w, title, seds)
    whole = os.path.join(w, "whole.wav")
    run(["sox", "-R", title_tr, tune, whole])
    finish(whole, os.path.join(out_dir, name + ".ogg"), trim=True, kind="song")
    if song:
        # The tune starts after the title and whatever silence the encoding step put before it.
        start = wav_seconds(title_tr) + leading_silence(w, os.path.join(out_dir, name + ".ogg"))
        with open(os.path.join(out_dir, name + ".words"), "w", encoding="utf-8", newline="\n") as f:
            f.write(songfile.words_table(song, start))


def main():
    table, song_dir, out, work, seds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
    rows = []
    with open(table, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, title, key, tempo, mood = line.rstrip("\n").split("\t")[:5]
            song_path = os.path.join(song_dir, name + ".song")
            rows.append((name, title, key, int(tempo), mood, song_path if os.path.exists(song_path) else None))
    failed = []
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        jobs = [(r, pool.submit(render, *r, out, work, seds)) for r in rows]
        for r, j in jobs:
            try:
                j.result()
            except songfile.SongFileError as e:
                failed.append(r[0])
                print(f"songs: refused {e}", file=sys.stderr)
                for ext in (".ogg", ".words"):
                    stale = os.path.join(out, r[0] + ext)
                    if os.path.exists(stale):
                        os.remove(stale)
    if failed:
        sys.exit(f"songs: {len(failed)} song file(s) did not build: {' '.join(failed)}")
    print(f"songs: {len(rows)}, {sum(1 for r in rows if r[5])} from song files")


if __name__ == "__main__":
    main()
