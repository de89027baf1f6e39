"""Turns raw WAV recordings into the app's sound files.

Every sound: mono 22050 Hz, leading/trailing silence trimmed to about 30 ms, peak-normalised to
-3 dB, Ogg Vorbis at a low quality. The Ogg stream serial number comes from the sound's name,
so a re-run writes the same bytes.
"""
import os
import subprocess
import zlib

RATE = "22050"


def run(cmd, **kw):
    subprocess.run(cmd, check=True, **kw)


def finish(raw_wav, ogg, trim=True, quality="1", peak="-3"):
    tmp = ogg + ".tmp.wav"
    effects = []
    if trim:
        effects += ["silence", "1", "0.005", "0.3%", "reverse",
                    "silence", "1", "0.005", "0.3%", "reverse"]
    effects += ["gain", "-n", peak, "pad", "0.03", "0.03"]
    run(["sox", "-R", "-D", raw_wav, "-r", RATE, "-c", "1", "-b", "16", tmp] + effects)
    serial = str(zlib.crc32(os.path.basename(ogg).encode()) & 0x7FFFFFFF)
    run(["oggenc", "-Q", "-q", quality, "--serial", serial, "-o", ogg, tmp])
    os.remove(tmp)


def respell(text, sed_files):
    args = ["sed"]
    for f in sed_files:
        args += ["-f", f]
    return subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout.strip()


def speak(text, voice, wav, speed="135"):
    run(["espeak-ng", "-v", voice, "-s", speed, "-w", wav, text])
