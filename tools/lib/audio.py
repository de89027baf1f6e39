"""Turns raw WAV recordings into the app's sound files.

Every sound: mono, leading/trailing silence trimmed to about 30 ms, peak-normalised to -3 dB, Ogg
Vorbis encoded as ENCODINGS says for its kind. The Ogg stream serial number comes from the sound's
name, so a re-run writes the same bytes.
"""
import os
import subprocess
import zlib

RATE = "22050"  # what the voices and the song synthesiser make

# How each kind of sound is encoded: the one place that decides the app's sound bytes, for every voice
# line and song the pipeline makes. Speech keeps its band up to 8 kHz (the "s" and "c" of the words;
# above it espeak's voices have little energy) at Vorbis's lowest quality: most of a short word's file
# is the codec's own header, which no setting makes smaller. The songs are synthesised tunes with a
# sung title, at the same rate and quality.
ENCODINGS = {
    "speech": {"rate": "16000", "quality": "-1"},
    "song": {"rate": "16000", "quality": "-1"},
}


def run(cmd, **kw):
    subprocess.run(cmd, check=True, **kw)


def finish(raw_wav, ogg, trim=True, kind="speech", peak="-3"):
    encoding = ENCODINGS[kind]
    tmp = ogg + ".tmp.wav"
    effects = []
    if trim:
        effects += ["silence", "1", "0.005", "0.3%", "reverse",
                    "silence", "1", "0.005", "0.3%", "reverse"]
    effects += ["gain", "-n", peak, "pad", "0.03", "0.03"]
    run(["sox", "-R", "-D", raw_wav, "-r", encoding["rate"], "-c", "1", "-b", "16", tmp] + effects)
    serial = str(zlib.crc32(os.path.basename(ogg).encode()) & 0x7FFFFFFF)
    run(["oggenc", "-Q", "-q", encoding["quality"], "--serial", serial, "-o", ogg, tmp])
    os.remove(tmp)


def respell(text, sed_files):
    args = ["sed"]
    for f in sed_files:
        args += ["-f", f]
    return subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout.strip()


def speak(text, voice, wav, speed="135"):
    run(["espeak-ng", "-v", voice, "-s", speed, "-w", wav, text])
