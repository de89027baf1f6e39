"""Speaks every word of the speech table into assets/sounds/<name>.ogg, plus the wrong-answer boop
and the reward screens' cheer.

usage: speech.py <speech.tsv> <out dir> <work dir> <sed file>...
"""
import os
import sys
from concurrent.futures import ThreadPoolExecutor

from audio import finish, respell, run, speak


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, voice, text = line.rstrip("\n").split("\t")
            rows.append((name, voice, text))
    return rows


def one(row, out, work, seds):
    name, voice, text = row
    if voice == "id":
        text = respell(text, seds)
    raw = os.path.join(work, name + ".wav")
    speak(text, voice, raw)
    finish(raw, os.path.join(out, name + ".ogg"))


def salah(out, work):
    """A soft two-note descending boop: gentle, never a buzzer."""
    notes = []
    for i, (freq, dur) in enumerate([("622", "0.17"), ("466", "0.30")]):
        f = os.path.join(work, f"salah{i}.wav")
        run(["sox", "-R", "-n", "-r", "22050", "-c", "1", "-b", "16", f, "synth", dur,
             "sine", freq, "fade", "q", "0.015", dur, "0.12"])
        notes.append(f)
    raw = os.path.join(work, "salah.wav")
    run(["sox", "-R"] + notes + [raw])
    # Pure tones sound far louder than speech at the same peak: this one stays at the words' loudness.
    finish(raw, os.path.join(out, "salah.ogg"), trim=False, peak="-11")


def sorak(out, work):
    """The reward screens' cheer: a bright rising run of notes, then a happy "hore!"."""
    parts = []
    for i, (freq, dur) in enumerate([("523", "0.09"), ("659", "0.09"), ("784", "0.09"), ("1047", "0.26")]):
        f = os.path.join(work, f"sorak{i}.wav")
        run(["sox", "-R", "-n", "-r", "22050", "-c", "1", "-b", "16", f, "synth", dur,
             "pluck", freq, "fade", "q", "0.005", dur, "0.08", "gain", "-8"])
        parts.append(f)
    hore = os.path.join(work, "sorak_hore.wav")
    speak("[[hor'e:]]!", "id", hore, speed="150")  # said with a long, bright final e
    voice = os.path.join(work, "sorak_voice.wav")
    run(["sox", "-R", hore, "-r", "22050", "-c", "1", "-b", "16", voice, "pitch", "300"])
    raw = os.path.join(work, "sorak.wav")
    run(["sox", "-R"] + parts + [voice, raw])
    finish(raw, os.path.join(out, "sorak.ogg"))


def main():
    table, out, work, seds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    os.makedirs(out, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    rows = read_table(table)
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        jobs = [pool.submit(one, r, out, work, seds) for r in rows]
        jobs.append(pool.submit(salah, out, work))
        jobs.append(pool.submit(sorak, out, work))
        for j in jobs:
            j.result()
    print(f"speech: {len(rows)} words, salah and sorak")


if __name__ == "__main__":
    main()
