#!/usr/bin/env python3
"""web/serve.sh on a small site of its own: what each browser is sent, caching, paths outside the site
(links included), a port that is taken, and clients that are slow or idle."""

import gzip
import http.client
import os
import selectors
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(os.path.dirname(HERE), "serve.sh")
IDLE = 2.0  # seconds the test server gives a slow or idle connection (30 when served for real)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Serve(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = tempfile.mkdtemp()
        cls.wasm = bytes(range(256)) * 64
        with open(os.path.join(cls.site, "index.html"), "w") as f:
            f.write("<!doctype html><title>t</title>")
        with open(os.path.join(cls.site, "tunas.wasm"), "wb") as f:
            f.write(cls.wasm)
        with open(os.path.join(cls.site, "tunas.wasm.gz"), "wb") as f:
            f.write(gzip.compress(cls.wasm))
        with open(os.path.join(cls.site, "tunas.wasm.br"), "wb") as f:
            f.write(b"pretend brotli")
        # Links: one out of the site (to a file and to a folder), one within it.
        cls.outside = tempfile.mkdtemp()
        with open(os.path.join(cls.outside, "secret.txt"), "w") as f:
            f.write("not for the network")
        os.symlink(os.path.join(cls.outside, "secret.txt"), os.path.join(cls.site, "secret.txt"))
        os.symlink(cls.outside, os.path.join(cls.site, "elsewhere"))
        os.symlink(os.path.join(cls.outside, "secret.txt"), os.path.join(cls.site, "index.html.gz"))
        os.symlink("index.html", os.path.join(cls.site, "home.html"))
        cls.port = free_port()
        cls.server = subprocess.Popen([SERVE, "--port", str(cls.port), "--idle", str(IDLE), cls.site],
                                      stdout=subprocess.PIPE, text=True)
        cls.banner = cls.server.stdout.readline()

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()

    def get(self, path, headers=None, method="GET"):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        c.request(method, path, headers=headers or {})
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_says_where_it_serves(self):
        self.assertEqual(self.banner.strip(), f"Tunas on http://127.0.0.1:{self.port}/")

    def test_each_browser_gets_the_best_copy_it_accepts(self):
        cases = [
            ({}, None, self.wasm),
            ({"Accept-Encoding": "gzip, deflate"}, "gzip", gzip.compress(self.wasm)),
            ({"Accept-Encoding": "gzip, deflate, br"}, "br", b"pretend brotli"),
            ({"Accept-Encoding": "br;q=0, gzip"}, "gzip", gzip.compress(self.wasm)),
        ]
        for headers, coding, body in cases:
            with self.subTest(headers=headers):
                r, got = self.get("/tunas.wasm", headers)
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader("Content-Type"), "application/wasm")
                self.assertEqual(r.getheader("Content-Encoding"), coding)
                self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
                self.assertEqual(int(r.getheader("Content-Length")), len(got))
                if coding == "gzip":
                    self.assertEqual(gzip.decompress(got), self.wasm)
                else:
                    self.assertEqual(got, body)

    def test_an_unchanged_file_is_not_sent_again(self):
        r, _ = self.get("/index.html")
        self.assertEqual(r.getheader("Cache-Control"), "no-cache")
        again, body = self.get("/index.html", {"If-None-Match": r.getheader("ETag")})
        self.assertEqual((again.status, body), (304, b""))
        since, _ = self.get("/index.html", {"If-Modified-Since": r.getheader("Last-Modified")})
        self.assertEqual(since.status, 304)
        r, body = self.get("/?p1=x")
        self.assertEqual((r.status, r.getheader("Content-Type")), (200, "text/html; charset=utf-8"))

    def test_nothing_outside_the_site(self):
        for path in ["/../serve_test.py", "/%2e%2e/x", "/missing.js", "/..%5cx", "/secret.txt",
                     "/elsewhere/secret.txt"]:
            with self.subTest(path=path):
                self.assertEqual(self.get(path)[0].status, 404)
        # A link that stays inside is followed; a compressed copy linked from outside is never sent.
        self.assertEqual(self.get("/home.html")[0].status, 200)
        r, body = self.get("/index.html", {"Accept-Encoding": "gzip"})
        self.assertEqual((r.getheader("Content-Encoding"), body), (None, b"<!doctype html><title>t</title>"))

    def test_slow_and_idle_clients_are_closed_and_hold_no_one_up(self):
        """300 clients each sending a request's headers a byte at a time, and one idle kept-alive
        connection: normal requests are answered meanwhile, and every one of them is closed once it has
        taken IDLE seconds, while the server's threads stay few."""
        slow = []
        for _ in range(300):
            s = socket.create_connection(("127.0.0.1", self.port), timeout=10)
            slow.append(s)
        idle = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        idle.request("GET", "/index.html")
        idle.getresponse().read()
        request = b"GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n"
        start = time.monotonic()
        answered = 0
        for i in range(int(IDLE * 4) + 4):
            for s in slow:
                try:
                    s.send(request[i:i + 1])
                except OSError:
                    pass
            if i % 4 == 0 and time.monotonic() - start < IDLE * 0.8:
                r, _ = self.get("/index.html")
                answered += r.status == 200
            time.sleep(0.25)
        self.assertGreaterEqual(answered, 2)
        with open(f"/proc/{self.server.pid}/status") as f:
            threads = int(next(line for line in f if line.startswith("Threads:")).split()[1])
        # The shell's exec leaves python itself as the server process: the pool, and the selector's thread.
        self.assertLessEqual(threads, 20)
        # Each is found closed (its end of file read, or reset) within a few seconds more.
        watched = selectors.DefaultSelector()
        for s in slow + [idle.sock]:
            watched.register(s, selectors.EVENT_READ)
        closed, until = 0, time.monotonic() + 3
        while watched.get_map() and time.monotonic() < until:
            for key, _ in watched.select(timeout=0.5):
                try:
                    data = key.fileobj.recv(4096)
                except ConnectionResetError:
                    data = b""
                if not data:
                    watched.unregister(key.fileobj)
                    closed += 1
        self.assertEqual(closed, 301)
        for s in slow:
            s.close()
        idle.close()
        self.assertEqual(self.get("/index.html")[0].status, 200)

    def test_a_taken_port_is_one_line(self):
        run = subprocess.run([SERVE, "--port", str(self.port), self.site], capture_output=True, text=True,
                             timeout=10)
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(run.stderr.strip().count("\n"), 0, run.stderr)
        self.assertIn(f"port {self.port} is taken", run.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=1)
