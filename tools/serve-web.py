#!/usr/bin/env python3
"""Serves the web build (build/web) on this machine: `make serve`.

    tools/serve-web.py [--bind ADDR] [--port N] [DIR]

Listens on 127.0.0.1 unless --bind names another address (0.0.0.0 for a phone on the
same network) and prints the address to open. Files only, from DIR and below.
"""
import argparse
import functools
import http.server
import socket
import sys
from pathlib import Path


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".svg": "image/svg+xml",
    }

    def end_headers(self):
        # The service worker decides what is kept; the browser's HTTP cache must not keep
        # an old sw.js or an old module beside a new page.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


class Server(http.server.ThreadingHTTPServer):
    verbose = False

    def __init__(self, address, handler):
        if ":" in address[0]:
            self.address_family = socket.AF_INET6
        super().__init__(address, handler)


def main():
    parser = argparse.ArgumentParser(description="Serve the web build of Five Lanes.")
    parser.add_argument("--bind", default="127.0.0.1", metavar="ADDR",
                        help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080, help="port (default 8080; 0: any free one)")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    parser.add_argument("dir", nargs="?", default="build/web", help="the site (default build/web)")
    args = parser.parse_args()
    root = Path(args.dir)
    if not (root / "index.html").is_file():
        sys.exit(f"serve-web: no web build in {root} (run `make web` first)")
    handler = functools.partial(Handler, directory=str(root))
    try:
        server = Server((args.bind, args.port), handler)
    except OSError as e:
        sys.exit(f"serve-web: cannot listen on {args.bind}:{args.port}: {e.strerror}")
    server.verbose = args.verbose
    host, port = server.server_address[:2]
    shown = f"[{host}]" if ":" in host else host
    print(f"Five Lanes is served at http://{shown}:{port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
