#!/usr/bin/env python3
"""The desktop app's start-up, idle and memory figures under Xvfb, beside another program measured the
same way in the same run (interleaved rounds, medians).

    bench/desktop_figures.py [--rounds N] [--idle SECONDS] [--app build/default/tunas] [--no-peer]

For each program and round: a fresh Xvfb (black root, 1280 x 720, no window manager); the time from
starting the process to the first drawn pixel on the display; for the app, a click on the start button
to reach the main menu; then the CPU the process (all its threads) and the X server used while it sat
idle, and its resident memory (VmRSS) at the end. The app runs twice: as it chooses its presenting path
on this machine, and with SDL's renderer forced (--set present=renderer), which is what a machine
without a GPU paid before.
"""

import argparse
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1280, 720
CLK_TCK = os.sysconf("SC_CLK_TCK")
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p)]


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime, every thread


def vm_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class Xvfb:
    """A fresh virtual display on a number of its own choosing (others may run displays on this machine)."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-br", "-nolisten", "tcp", "-screen", "0",
             f"{WIDTH}x{HEIGHT}x24"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=[write_end])
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        deadline = time.monotonic() + 10
        self.display = None
        while time.monotonic() < deadline and not self.display:
            time.sleep(0.05)
            self.display = x11.XOpenDisplay(self.name.encode())
        if not self.display:
            raise RuntimeError(f"Xvfb {self.name} did not start")
        self.root = x11.XDefaultRootWindow(self.display)
        x11.XSelectInput(self.display, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        x11.XFlush(self.display)
        self.event = ctypes.create_string_buffer(192)  # an XEvent

    def mapped(self):
        """Whether a window has been mapped yet: the events already here are read, nothing is asked of
        the server, which is left to the program while it starts."""
        while x11.XPending(self.display):
            x11.XNextEvent(self.display, self.event)
            if ctypes.c_int.from_buffer(self.event).value == MAP_NOTIFY:
                return True
        return False

    def drawn(self):
        """Whether anything but black shows in the middle of the display."""
        w, h = 320, 180
        image = x11.XGetImage(self.display, self.root, (WIDTH - w) // 2, (HEIGHT - h) // 2, w, h,
                              0xFFFFFFFF, 2)
        if not image:
            return False
        data = XImage.from_address(image).data
        pixels = ctypes.string_at(data, w * h * 4)
        x11.XFree(data)
        x11.XFree(image)
        return pixels.count(0) < len(pixels) - w * h  # the pad byte of each pixel is always 0

    def close(self):
        x11.XCloseDisplay(self.display)
        self.proc.terminate()
        self.proc.wait()


def measure(program, idle_seconds):
    xvfb = Xvfb()
    home = tempfile.TemporaryDirectory(prefix="desktop-figures-")
    try:
        env = dict(os.environ, DISPLAY=xvfb.name, SDL_AUDIODRIVER="dummy", HOME=home.name, **program["env"])
        start = time.monotonic()
        proc = subprocess.Popen(program["command"], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        # Nothing can show before a window is mapped, so the screen is read only from then on: reading it
        # keeps the X server busy, and the program starting needs that server too.
        first = None
        mapped = False
        while time.monotonic() - start < 20 and proc.poll() is None:
            mapped = mapped or xvfb.mapped()
            if mapped and xvfb.drawn():
                first = time.monotonic() - start
                break
            time.sleep(0.0005 if not mapped else 0.001)
        if first is None:
            raise RuntimeError(f"{program['name']} drew nothing")
        time.sleep(program["settle"])
        for x, y in program["clicks"]:
            subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"],
                           env=dict(os.environ, DISPLAY=xvfb.name), check=True)
            time.sleep(0.5)
        time.sleep(2)
        app0, x0 = cpu_ticks(proc.pid), cpu_ticks(xvfb.proc.pid)
        time.sleep(idle_seconds)
        app1, x1 = cpu_ticks(proc.pid), cpu_ticks(xvfb.proc.pid)
        rss = vm_rss_mb(proc.pid)
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
        per_second = CLK_TCK * idle_seconds / 100
        return {"first_ms": first * 1000, "cpu": (app1 - app0) / per_second,
                "xcpu": (x1 - x0) / per_second, "rss": rss}
    finally:
        xvfb.close()
        home.cleanup()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--idle", type=float, default=10, help="seconds of idling measured")
    ap.add_argument("--app", default=os.path.join(here, "..", "build", "default", "tunas"))
    ap.add_argument("--no-peer", action="store_true", help="measure the app alone")
    args = ap.parse_args()

    start_button = [(640, 440)]  # the start screen's button, on a window at the display's corner
    programs = [
        {"name": "Tunas", "command": [args.app], "env": {}, "clicks": start_button, "settle": 0.3},
        {"name": "Tunas, GPU renderer forced", "command": [args.app, "--set", "present=renderer"],
         "env": {}, "clicks": start_button, "settle": 0.3},
    ]
    peer = shutil.which("tuxpaint")
    if peer and not args.no_peer:
        # Its lock file would refuse a second start within 30 s, as the rounds here do.
        programs.append({"name": "Tux Paint", "command": [peer, "--nosound", "--windowed",
                                                           f"--{WIDTH}x{HEIGHT}", "--nofancycursors",
                                                           "--nolockfile"],
                         "env": {}, "clicks": [], "settle": 6})
    results = {p["name"]: [] for p in programs}
    for r in range(args.rounds):
        for p in programs:
            results[p["name"]].append(measure(p, args.idle))
            print(f"round {r + 1} {p['name']}: {results[p['name']][-1]}", file=sys.stderr)

    print(f"Medians of {args.rounds} interleaved rounds, {args.idle:g} s of idling each")
    print(f"| | start to first frame | CPU idling | X server's CPU | VmRSS |")
    print(f"|---|---|---|---|---|")
    for p in programs:
        rs = results[p["name"]]
        med = {k: statistics.median(r[k] for r in rs) for k in rs[0]}
        print(f"| {p['name']} | {med['first_ms']:.0f} ms | {med['cpu']:.1f} % | {med['xcpu']:.1f} % "
              f"| {med['rss']:.0f} MB |")


if __name__ == "__main__":
    main()
