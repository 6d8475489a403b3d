#!/usr/bin/env python3
"""Serves the web build (build/web) on this machine: `make serve`.

    tools/serve-web.py [--bind ADDR] [--port N] [--verbose] [--boards URL]
                       [--boards-server EXE --boards-db FILE] [DIR]

Listens on 127.0.0.1 unless --bind names another address (0.0.0.0 for a phone on the
same network) and prints the address to open.

What a phone needs of the server, and nothing more:
- Regular files inside DIR only: no folder listings, no path that leaves the site, no
  symbolic link followed out of it.
- Caching: a file asked for under its version (`fivelanes.wasm?v=HASH`, the hash of its
  bytes as the page names it) is kept for a year as immutable; everything else (the page,
  the service worker, the manifest) is revalidated on every visit.
- Compression: gzip for the module, the script, the data and the page's text files,
  where the browser accepts it.
- A bounded pool of workers and a time limit on every request, so idle or slow clients
  cannot hold the server.
- The world boards: with --boards URL, what is asked under /v1/ goes to that boards server
  (fivelanes-server) and its answer comes back, so the page's origin is its boards server.
  With --boards-server EXE it starts one of its own on a free loopback port, on the SQLite
  file --boards-db names, and stops it when it stops.
"""
import argparse
import email.utils
import gzip
import hashlib
import http.client
import http.server
import os
import re
import signal
import socket
import socketserver
import stat
import subprocess
import sys
import threading
import urllib.parse
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
    ".replay": "text/plain; charset=utf-8",
}
COMPRESSED = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".svg", ".txt"}
IMMUTABLE = "public, max-age=31536000, immutable"
REVALIDATE = "no-cache"
REQUEST_SECONDS = 15
# What the boards server reads of a body at most (it refuses more), and a bound on its
# answers (a board's page or a replay: at most a few hundred KiB).
BOARDS_MAX_BODY = 1032 * 1024
BOARDS_MAX_ANSWER = 4 << 20
WORKERS = 32
# Connections accepted beyond the workers wait for one; past this many they are closed.
MAX_WAITING = 256
# A site file larger than this is not one of ours: refuse it rather than hold it in memory.
MAX_FILE_BYTES = 256 * 1024 * 1024


def version_of(data):
    """The version a page names a file by: the start of the hash of its bytes (the same
    rule as tools/make-web-site.py)."""
    return hashlib.sha256(data).hexdigest()[:16]


class SiteFiles:
    """The site's files as served: their bytes, version and gzip form, read again when
    a file changes on disk (a new `make web` while serving)."""

    def __init__(self, root):
        self.root = Path(root).resolve()
        self._cache = {}
        self._lock = threading.Lock()

    def resolve(self, url_path):
        """The regular file inside the site that a request path names, or None."""
        parts = [p for p in urllib.parse.unquote(url_path).split("/") if p]
        if any(p in (".", "..") or "\\" in p or "\0" in p for p in parts):
            return None
        if not parts:
            parts = ["index.html"]
        candidate = self.root.joinpath(*parts)
        try:
            real = candidate.resolve(strict=True)
        except (OSError, RuntimeError):
            return None
        # A link (anywhere on the way) that points out of the site is not the site.
        if real != self.root and self.root not in real.parents:
            return None
        try:
            info = real.stat()
        except OSError:
            return None
        if stat.S_ISDIR(info.st_mode):
            index = real / "index.html"
            return self.resolve(url_path.rstrip("/") + "/index.html") if index.is_file() else None
        if not stat.S_ISREG(info.st_mode) or info.st_size > MAX_FILE_BYTES:
            return None
        return real

    def get(self, path):
        info = path.stat()
        key = (str(path), info.st_mtime_ns, info.st_size)
        with self._lock:
            hit = self._cache.get(str(path))
            if hit and hit[0] == key:
                return hit[1]
        data = path.read_bytes()
        entry = {"data": data, "version": version_of(data), "gzip": None,
                 "modified": email.utils.formatdate(info.st_mtime, usegmt=True)}
        if path.suffix in COMPRESSED:
            entry["gzip"] = gzip.compress(data, 9, mtime=0)
        with self._lock:
            self._cache[str(path)] = (key, entry)
        return entry


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "fivelanes-serve"
    sys_version = ""
    protocol_version = "HTTP/1.1"
    timeout = REQUEST_SECONDS

    def do_GET(self):
        if self._boards():
            return
        self._serve(body=True)

    def do_HEAD(self):
        if self._boards():
            return
        self._serve(body=False)

    def do_POST(self):
        if not self._boards():
            self.send_error(405)

    def _boards(self):
        """Hands a request under /v1/ to the boards server; False for any other path."""
        if not urllib.parse.urlsplit(self.path).path.startswith("/v1/"):
            return False
        target = self.server.boards
        if target is None:
            # No boards server: the site's own answer (v1/health says there are none).
            return False
        length = self.headers.get("Content-Length", "0")
        if not length.isdigit():
            self.send_error(400)
            return True
        if int(length) > BOARDS_MAX_BODY:
            # The boards server refuses such a body too; it is not read.
            self.close_connection = True
            self._fail(413, "Too large")
            return True
        body = self.rfile.read(int(length)) if int(length) else None
        headers = {"X-Real-IP": self.client_address[0]}
        if self.headers.get("Content-Type"):
            headers["Content-Type"] = self.headers["Content-Type"]
        try:
            connection = http.client.HTTPConnection(target[0], target[1], timeout=REQUEST_SECONDS)
            connection.request(self.command, self.path, body=body, headers=headers)
            answer = connection.getresponse()
            data = answer.read(BOARDS_MAX_ANSWER + 1)
            connection.close()
        except OSError:
            self._fail(502, "The boards server does not answer")
            return True
        if len(data) > BOARDS_MAX_ANSWER:
            self._fail(502, "The boards server's answer is too large")
            return True
        self.send_response(answer.status)
        for name in ("Content-Type", "Retry-After", "Access-Control-Allow-Origin"):
            if answer.getheader(name):
                self.send_header(name, answer.getheader(name))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)
        return True

    def _serve(self, body):
        url = urllib.parse.urlsplit(self.path)
        path = self.server.site.resolve(url.path)
        if path is None:
            self._fail(404, "Not found")
            return
        try:
            entry = self.server.site.get(path)
        except OSError:
            self._fail(404, "Not found")
            return
        asked = urllib.parse.parse_qs(url.query).get("v", [None])[0]
        cache = IMMUTABLE if asked is not None and asked == entry["version"] else REVALIDATE
        etag = f'"{entry["version"]}"'
        if cache == REVALIDATE and self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Cache-Control", cache)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        data = entry["data"]
        encoding = None
        accepts = self.headers.get("Accept-Encoding", "")
        if entry["gzip"] is not None and "gzip" in accepts.lower():
            data, encoding = entry["gzip"], "gzip"
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(path.suffix, "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", cache)
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", entry["modified"])
        self.send_header("X-Content-Type-Options", "nosniff")
        if entry["gzip"] is not None:
            self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if body:
            self.wfile.write(data)

    def _fail(self, code, text):
        payload = (text + "\n").encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(payload)))
        self.send_header("Cache-Control", REVALIDATE)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(payload)

    def send_error(self, code, message=None, explain=None):
        # Malformed requests and unsupported methods: a short plain answer, then close.
        self.close_connection = True
        self._fail(code, message or self.responses.get(code, ("Error",))[0])

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


class Server(socketserver.TCPServer):
    """Requests on a bounded pool of workers: a client past the pool waits in the
    listen queue instead of costing a thread, and a request that stalls ends at its
    time limit."""
    allow_reuse_address = True
    daemon_threads = True
    verbose = False
    request_queue_size = 128

    def __init__(self, address, handler, site, boards=None):
        if ":" in address[0]:
            self.address_family = socket.AF_INET6
        self.site = site
        self.boards = boards  # (host, port) of the boards server, or None
        self.pool = ThreadPoolExecutor(max_workers=WORKERS)
        self.slots = threading.BoundedSemaphore(WORKERS + MAX_WAITING)
        super().__init__(address, handler)

    def process_request(self, request, client_address):
        if not self.slots.acquire(blocking=False):
            self.shutdown_request(request)
            return
        request.settimeout(REQUEST_SECONDS)
        self.pool.submit(self._handle, request, client_address)

    def _handle(self, request, client_address):
        try:
            self.finish_request(request, client_address)
        except Exception:  # a client gone or too slow: its request only
            pass
        finally:
            self.shutdown_request(request)
            self.slots.release()

    def server_close(self):
        super().server_close()
        self.pool.shutdown(wait=False, cancel_futures=True)


def main():
    parser = argparse.ArgumentParser(description="Serve the web build of Five Lanes.")
    parser.add_argument("--bind", default="127.0.0.1", metavar="ADDR",
                        help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080, help="port (default 8080; 0: any free one)")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    parser.add_argument("--boards", metavar="URL",
                        help="the boards server that answers /v1/ (http://HOST:PORT)")
    parser.add_argument("--boards-server", metavar="EXE",
                        help="start this fivelanes-server on loopback and answer /v1/ with it")
    parser.add_argument("--boards-db", metavar="FILE", default="build/serve/boards.db",
                        help="its SQLite file (default build/serve/boards.db)")
    parser.add_argument("dir", nargs="?", default="build/web", help="the site (default build/web)")
    args = parser.parse_args()
    root = Path(args.dir)
    if not (root / "index.html").is_file():
        sys.exit(f"serve-web: no web build in {root} (run `make web` first)")
    child = None
    boards = None
    if args.boards_server:
        child, boards = start_boards_server(args.boards_server, args.boards_db)
    elif args.boards:
        found = re.fullmatch(r"http://([^/:]+|\[[0-9a-fA-F:]+\]):(\d+)/?", args.boards)
        if not found:
            sys.exit("serve-web: --boards needs http://HOST:PORT")
        boards = (found.group(1).strip("[]"), int(found.group(2)))
    try:
        server = Server((args.bind, args.port), Handler, SiteFiles(root), boards)
    except OSError as e:
        stop(child)
        sys.exit(f"serve-web: cannot listen on {args.bind}:{args.port}: {e.strerror}")
    server.verbose = args.verbose
    host, port = server.server_address[:2]
    shown = f"[{host}]" if ":" in host else host
    print(f"Five Lanes is served at http://{shown}:{port}/ (Ctrl+C stops)", flush=True)
    # A stop by signal (a test, a service manager) stops the boards server too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    if boards:
        print(f"  with the world boards of http://{boards[0]}:{boards[1]}/ under /v1/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
        stop(child)


def start_boards_server(exe, db):
    """A fivelanes-server of our own on a free loopback port; (process, (host, port))."""
    Path(db).parent.mkdir(parents=True, exist_ok=True)
    try:
        child = subprocess.Popen([exe, "--db", "sqlite:" + str(db), "--port", "0", "--trust-proxy",
                                  "--quiet"], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                 text=True)
    except OSError as e:
        sys.exit(f"serve-web: cannot start {exe}: {e.strerror}")
    for line in child.stdout:
        found = re.search(r"listening on http://([0-9.]+):(\d+)", line)
        if found:
            # Its later lines are not read: they go nowhere rather than fill a pipe.
            threading.Thread(target=lambda: [None for _ in child.stdout], daemon=True).start()
            return child, (found.group(1), int(found.group(2)))
    child.wait()
    sys.exit(f"serve-web: {exe} stopped before it listened ({child.returncode})")


def stop(child):
    if child is not None and child.poll() is None:
        child.terminate()
        try:
            child.wait(timeout=10)
        except subprocess.TimeoutExpired:
            child.kill()


if __name__ == "__main__":
    main()
