#!/usr/bin/env python3
"""The colouring book's small answers: a soft sound on choosing a crayon or the eraser, on a fill, on undo
and on print. Each is a few notes of sox's synthesiser, short and quiet under the words."""
import os
import sys

from audio import finish, run

RATE = "22050"

# Each sound: its notes as (wave, frequency or sweep, seconds, fade-out seconds), played one after another.
SOUNDS = {
    # A crayon taken from the box: one soft, high pluck.
    "colouring_pick": [("sine", "1046", "0.07", "0.05")],
    # Paint poured: a gentle rising glide.
    "colouring_fill": [("sine", "392-784", "0.22", "0.12")],
    # Taken back: two quick notes going down.
    "colouring_undo": [("sine", "784", "0.06", "0.03"), ("sine", "587", "0.10", "0.07")],
    # The page goes to the printer: three soft steps up.
    "colouring_print": [("sine", "523", "0.07", "0.03"), ("sine", "659", "0.07", "0.03"),
                        ("sine", "784", "0.12", "0.08")],
}


def make(name, notes, out, work):
    parts = []
    for i, (wave, freq, dur, fade) in enumerate(notes):
        f = os.path.join(work, f"{name}{i}.wav")
        run(["sox", "-R", "-n", "-r", RATE, "-c", "1", "-b", "16", f, "synth", dur, wave, freq,
             "fade", "q", "0.01", dur, fade])
        parts.append(f)
    raw = os.path.join(work, name + ".wav")
    run(["sox", "-R"] + parts + [raw])
    # Pure tones sound far louder than speech at the same peak: these stay well below the words.
    finish(raw, os.path.join(out, name + ".ogg"), trim=False, peak="-16")


def main():
    out, work = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    for name, notes in SOUNDS.items():
        make(name, notes, out, work)
    print(f"book sounds: {len(SOUNDS)}")


if __name__ == "__main__":
    main()
