"""Checks a finished song against its notation: the pitch of every sung note, measured in the sound.

usage: pitchcheck.py <sound.ogg> <sound.words> [--tolerance CENTS] [--melody MELODY.wav] [--sung SUNG.wav]

The sound is decoded by sox (the bass filtered out), and for every note of the words table (start,
end, written pitch) the pitch is measured by autocorrelation over the first tenth of a second of
the note, while the plucked melody is loudest, searched over the whole singing range, not near the
written pitch. In the finished mix the chords beneath double the melody an octave lower, so there a
note counts as right when its pitch class is within the tolerance (default 50 cents); the melody as
rendered before mixing (--melody, the tune's own time from 0) is held to the exact pitch, octave
and all; so is the sung voice (--sung), an octave below the melody, measured in the middle of each
note, where the vowel holds. Prints one line a note and exits 1 when any note is off.
"""
import array
import math
import subprocess
import sys

RATE = 22050
LOWEST_HZ, HIGHEST_HZ = 230.0, 720.0  # B3 .. F5 with a little room
SUNG_LOWEST_HZ, SUNG_HIGHEST_HZ = 115.0, 370.0  # the same an octave lower
WINDOW = 0.1  # seconds of each note measured, from its attack, while the plucked melody is loudest


def decode(path, highpass=True):
    raw = subprocess.run(["sox", path, "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", "1", "-"]
                         + (["sinc", "200"] if highpass else []), capture_output=True, check=True).stdout
    samples = array.array("h")
    samples.frombytes(raw)
    return samples


def measured_hz(x, lowest=LOWEST_HZ, highest=HIGHEST_HZ):
    """The strongest period in x within the range, refined between lag samples."""
    n = len(x)
    mean = sum(x) / n
    x = [v - mean for v in x]
    lo, hi = int(RATE / highest), int(RATE / lowest) + 1
    energy = sum(v * v for v in x) or 1.0

    def corr(lag):
        return sum(x[i] * x[i + lag] for i in range(n - lag)) / energy * n / (n - lag)

    values = {lag: corr(lag) for lag in range(lo - 1, hi + 2)}
    top = max(values[lag] for lag in range(lo, hi + 1))
    # The first strong peak is the note: the peaks at two and three times its lag are its octave
    # and twelfth below, as strong or stronger where the chord beneath shares them.
    peaks = [lag for lag in range(lo, hi + 1) if values[lag - 1] <= values[lag] >= values[lag + 1]]
    best = next((lag for lag in peaks if values[lag] >= 0.8 * top), max(range(lo, hi + 1), key=values.get))
    a, b, c = values[best - 1], values[best], values[best + 1]
    shift = 0.5 * (a - c) / (a - 2 * b + c) if (a - 2 * b + c) != 0 else 0.0
    return RATE / (best + shift), values[best]


def cents(hz, midi):
    want = 440.0 * 2 ** ((midi - 69) / 12)
    return 1200 * math.log2(hz / want)


def read_words(path):
    rows, tune_start = [], 0
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# tune starts at "):
                tune_start = int(line.split()[4])
            if line.startswith("#") or not line.strip():
                continue
            start, end, midi, words_line, syllable = line.rstrip("\n").split("\t")
            rows.append((int(start), int(end), int(midi), syllable))
    return rows, tune_start


def main():
    args = sys.argv[1:]
    tolerance = 50.0
    if "--tolerance" in args:
        i = args.index("--tolerance")
        tolerance = float(args[i + 1])
        del args[i:i + 2]
    def option(name):
        if name not in args:
            return None
        i = args.index(name)
        value = args[i + 1]
        del args[i:i + 2]
        return value

    melody, sung = option("--melody"), option("--sung")
    ogg, words = args
    rows, tune_start = read_words(words)
    ok_mix = check(decode(ogg), rows, tolerance, exact=False, label="finished sound")
    ok_melody = True
    if melody:
        shifted = [(s - tune_start, e - tune_start, m, syl) for s, e, m, syl in rows]
        ok_melody = check(decode(melody), shifted, tolerance, exact=True, label="melody as rendered")
    ok_sung = True
    if sung:
        below = [(s - tune_start, e - tune_start, m - 12, syl) for s, e, m, syl in rows]
        ok_sung = check(decode(sung, highpass=False), below, tolerance, exact=True, label="sung voice",
                        middle=True)
    sys.exit(0 if ok_mix and ok_melody and ok_sung else 1)


def check(samples, rows, tolerance, exact, label, middle=False):
    worst, bad = 0.0, 0
    low, high = (SUNG_LOWEST_HZ, SUNG_HIGHEST_HZ) if middle else (LOWEST_HZ, HIGHEST_HZ)
    for start, end, midi, syllable in rows:
        # The steady part: past the attack, at most a fifth of a second.
        if middle:
            a = int(((start + end) / 2 - 1000 * WINDOW / 2) * RATE / 1000)
        else:
            a = int((start + 15) * RATE / 1000)
        b = min(int((end - 15) * RATE / 1000), a + int(RATE * WINDOW))
        hz, strength = measured_hz([float(v) for v in samples[a:b]], low, high)
        off = cents(hz, midi)
        if not exact:
            off = (off + 600) % 1200 - 600
        worst = max(worst, abs(off))
        ok = abs(off) <= tolerance
        bad += not ok
        print(f"{'ok  ' if ok else 'OFF '} {start / 1000:6.2f}s {syllable:10s} written {440 * 2 ** ((midi - 69) / 12):6.1f} Hz"
              f"  measured {hz:6.1f} Hz  {off:+6.1f} cents")
    what = "exact pitch" if exact else "pitch class"
    print(f"{label}: {'ok' if not bad else 'OFF'}, {len(rows)} notes, {bad} off by more than {tolerance:g} cents"
          f" ({what}), the worst {worst:.1f} cents")
    return not bad


if __name__ == "__main__":
    main()
