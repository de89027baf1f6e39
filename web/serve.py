#!/usr/bin/env python3
"""Serves the built site: web/serve.sh [--port N] [--host ADDRESS] [SITE]

Files go precompressed where the build made a copy (NAME.br when the browser accepts brotli, else
NAME.gz when it accepts gzip), with their own type and length, "Vary: Accept-Encoding", and caching that
always asks again but is answered "not modified" while a file stays the same (Last-Modified and ETag).
The page's own service worker keeps the app offline; this server only has to be quick and right.
"""

import argparse
import email.utils
import errno
import http.server
import os
import socketserver
import sys
import urllib.parse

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
        return name if os.path.isfile(name) else None

    def respond(self, body):
        name = self.resolve()
        if not name:
            self.send_error(404, "Not found")
            return
        kind = TYPES.get(os.path.splitext(name)[1].lower(), "application/octet-stream")
        wanted = accepted(self.headers.get("Accept-Encoding"))
        coding, served = None, name
        for enc, suffix in ENCODINGS:
            if enc in wanted and os.path.isfile(name + suffix) and \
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


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(
        prog="web/serve.sh", description="Serves the browser build of Tunas.",
        epilog="--host 0.0.0.0 serves every network this machine is on, to try the app on a phone on the "
               "same network (at this machine's address). A service worker needs a secure context: on a "
               "phone the app then runs, but works offline only from localhost or over https.")
    ap.add_argument("--port", type=int, default=8080, help="port (default 8080)")
    ap.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    ap.add_argument("site", nargs="?", default=os.path.join(os.path.dirname(here), "build", "web", "site"))
    args = ap.parse_args()
    if not 0 < args.port < 65536:
        ap.error(f"no port {args.port}")
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"serve: no site in {args.site}: run web/build.sh first")
    Handler.site = os.path.abspath(args.site)
    try:
        server = Server((args.host, args.port), Handler)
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
