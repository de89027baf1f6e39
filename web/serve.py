#!/usr/bin/env python3
"""Serves the built site: web/serve.sh [--port N] [--host ADDRESS] [SITE]

Files go precompressed where the build made a copy (NAME.br when the browser accepts brotli, else
NAME.gz when it accepts gzip), with their own type and length, "Vary: Accept-Encoding", and caching that
always asks again but is answered "not modified" while a file stays the same (Last-Modified and ETag).
The page's own service worker keeps the app offline; this server only has to be quick and right.

With --host 0.0.0.0 it faces a network, so it holds its own: nothing whose real path (symbolic links
followed) leaves the site is served; a request's headers are gathered without a thread, and a connection
idle or slow for --idle seconds (30) before its headers are in, or stalled while being answered, is
closed; requests are answered by a fixed number of threads, and connections are counted.
"""

import argparse
import concurrent.futures
import email.utils
import errno
import http.server
import io
import os
import selectors
import socket
import sys
import threading
import time
import urllib.parse

WORKERS = 16  # threads answering requests
MOST_CONNECTIONS = 1000  # open at once; a connection beyond them is closed as it comes
MOST_HEADER_BYTES = 64 * 1024

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".css": "text/css; charset=utf-8",
    ".ico": "image/x-icon",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = params.strip()
        if q.startswith("q=") and q[2:].strip() in ("0", "0.0", "0.00", "0.000"):
            continue
        if name:
            out.add(name.strip().lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."
    protocol_version = "HTTP/1.1"
    server_version = "tunas-serve"
    sys_version = ""
    # Headers and body go out as separate writes; without this the body waits on the browser's delayed
    # acknowledgement of the headers, about 40 ms for every file on a keep-alive connection.
    disable_nagle_algorithm = True

    def do_GET(self):
        self.respond(body=True)

    def do_HEAD(self):
        self.respond(body=False)

    def log_message(self, fmt, *args):
        pass  # quiet: the terminal shows the address and nothing else

    def resolve(self):
        """The file a request names inside the site, or None; never a path outside it."""
        path = urllib.parse.unquote(self.path.split("?", 1)[0].split("#", 1)[0])
        parts = [p for p in path.split("/") if p not in ("", ".")]
        if any(p == ".." or "\\" in p or "\0" in p for p in parts):
            return None
        name = os.path.join(self.site, *parts) if parts else self.site
        if os.path.isdir(name):
            name = os.path.join(name, "index.html")
        return name if os.path.isfile(name) and self.inside(name) else None

    def inside(self, name):
        """Whether a file, its links followed, lies inside the site."""
        site = os.path.realpath(self.site)
        return os.path.commonpath([site, os.path.realpath(name)]) == site

    def respond(self, body):
        name = self.resolve()
        if not name:
            self.send_error(404, "Not found")
            return
        kind = TYPES.get(os.path.splitext(name)[1].lower(), "application/octet-stream")
        wanted = accepted(self.headers.get("Accept-Encoding"))
        coding, served = None, name
        for enc, suffix in ENCODINGS:
            if enc in wanted and os.path.isfile(name + suffix) and self.inside(name + suffix) and \
                    os.path.getmtime(name + suffix) >= os.path.getmtime(name):
                coding, served = enc, name + suffix
                break
        st = os.stat(served)
        etag = f'"{st.st_mtime_ns:x}-{st.st_size:x}{"-" + coding if coding else ""}"'
        modified = email.utils.formatdate(st.st_mtime, usegmt=True)
        fresh = self.headers.get("If-None-Match") == etag or (
            "If-None-Match" not in self.headers and self.headers.get("If-Modified-Since") == modified)
        self.send_response(304 if fresh else 200)
        self.send_header("Content-Type", kind)
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", "0" if fresh else str(st.st_size))
        self.end_headers()
        if body and not fresh:
            with open(served, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)


class SocketWriter(io.BufferedIOBase):
    """Writes the whole of every write to a socket (whose timeout bounds a stall)."""

    def __init__(self, sock):
        self.sock = sock

    def writable(self):
        return True

    def write(self, b):
        self.sock.sendall(b)
        return len(b)


class Connection:
    def __init__(self, sock, address, idle):
        self.sock, self.address, self.idle = sock, address, idle
        self.received = b""
        self.deadline = time.monotonic() + idle

    def request(self):
        """The next whole request's head, taken from what has arrived, or None."""
        end = self.received.find(b"\r\n\r\n")
        if end < 0:
            return None
        head, self.received = self.received[:end + 4], self.received[end + 4:]
        return head


class Server:
    """Gathers each request's head on one thread with a selector, so a client that sends it a byte at a
    time holds no thread, and closes one that has not finished it `idle` seconds after it began (or after
    the last answer, on a kept-alive connection). A whole head goes to one of WORKERS threads, which
    answers that one request and hands the connection back."""

    def __init__(self, address, handler, idle=30.0):
        self.handler, self.idle = handler, idle
        self.listener = socket.create_server(address, reuse_port=False)
        self.server_address = self.listener.getsockname()
        self.listener.setblocking(False)
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.listener, selectors.EVENT_READ)
        self.pool = concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS)
        self.waiting = {}  # socket -> Connection, gathering a head
        self.returned = []  # connections the workers hand back
        self.lock = threading.Lock()
        self.wake_r, self.wake_w = socket.socketpair()
        self.wake_r.setblocking(False)
        self.selector.register(self.wake_r, selectors.EVENT_READ)
        self.connections = 0

    def serve_forever(self):
        while True:
            for key, _ in self.selector.select(timeout=0.25):
                if key.fileobj is self.listener:
                    self.accept()
                elif key.fileobj is self.wake_r:
                    self.take_back()
                else:
                    self.receive(self.waiting[key.fileobj])
            now = time.monotonic()
            for c in [c for c in self.waiting.values() if c.deadline < now]:
                self.close(c)

    def accept(self):
        try:
            sock, address = self.listener.accept()
        except OSError:
            return
        if self.connections >= MOST_CONNECTIONS:
            sock.close()
            return
        self.connections += 1
        if self.handler.disable_nagle_algorithm:
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, True)
        sock.setblocking(False)
        self.watch(Connection(sock, address, self.idle))

    def watch(self, c):
        self.waiting[c.sock] = c
        self.selector.register(c.sock, selectors.EVENT_READ)
        if b"\r\n\r\n" in c.received:
            self.receive(c, read=False)

    def receive(self, c, read=True):
        if read:
            try:
                data = c.sock.recv(65536)
            except (BlockingIOError, InterruptedError):
                return
            except OSError:
                data = b""
            if not data:
                self.close(c)
                return
            c.received += data
        head = c.request()
        if head is None:
            if len(c.received) > MOST_HEADER_BYTES:
                self.close(c)
            return
        self.selector.unregister(c.sock)
        del self.waiting[c.sock]
        self.pool.submit(self.answer, c, head)

    def answer(self, c, head):
        keep = False
        try:
            c.sock.setblocking(True)
            c.sock.settimeout(self.idle)
            h = self.handler.__new__(self.handler)
            h.server, h.client_address, h.request, h.connection = self, c.address, c.sock, c.sock
            h.rfile, h.wfile = io.BytesIO(head), SocketWriter(c.sock)
            h.close_connection = True
            h.handle_one_request()
            # Only GET and HEAD are served: a request that says it has a body ends its connection.
            keep = not h.close_connection and not h.headers.get("Content-Length", "0").strip("0") and \
                "Transfer-Encoding" not in h.headers
        except (OSError, AttributeError):
            keep = False
        if keep:
            c.sock.setblocking(False)
            c.deadline = time.monotonic() + self.idle
            with self.lock:
                self.returned.append(c)
            self.wake_w.send(b"x")
        else:
            with self.lock:
                self.returned.append((c, "close"))
            self.wake_w.send(b"x")

    def take_back(self):
        try:
            self.wake_r.recv(4096)
        except BlockingIOError:
            pass
        with self.lock:
            back, self.returned = self.returned, []
        for item in back:
            if isinstance(item, tuple):
                self.close(item[0], watched=False)
            else:
                self.watch(item)

    def close(self, c, watched=True):
        if watched and c.sock in self.waiting:
            self.selector.unregister(c.sock)
            del self.waiting[c.sock]
        try:
            c.sock.close()
        except OSError:
            pass
        self.connections -= 1


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(
        prog="web/serve.sh", description="Serves the browser build of Tunas.",
        epilog="--host 0.0.0.0 serves every network this machine is on, to try the app on a phone on the "
               "same network (at this machine's address). A service worker needs a secure context: on a "
               "phone the app then runs, but works offline only from localhost or over https.")
    ap.add_argument("--port", type=int, default=8080, help="port (default 8080)")
    ap.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    ap.add_argument("--idle", type=float, default=30.0,
                    help="seconds a connection may take over a request's headers, or sit idle (default 30)")
    ap.add_argument("site", nargs="?", default=os.path.join(os.path.dirname(here), "build", "web", "site"))
    args = ap.parse_args()
    if not 0 < args.port < 65536:
        ap.error(f"no port {args.port}")
    if not 0 < args.idle <= 3600:
        ap.error("--idle takes seconds from more than 0 to 3600")
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"serve: no site in {args.site}: run web/build.sh first")
    Handler.site = os.path.abspath(args.site)
    try:
        server = Server((args.host, args.port), Handler, args.idle)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            sys.exit(f"serve: port {args.port} is taken; choose another with --port N")
        sys.exit(f"serve: cannot listen on {args.host}:{args.port}: {e.strerror}")
    shown = "127.0.0.1" if args.host in ("0.0.0.0", "") else args.host
    print(f"Tunas on http://{shown}:{server.server_address[1]}/"
          + (" and on this machine's network addresses" if shown != args.host else ""), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
