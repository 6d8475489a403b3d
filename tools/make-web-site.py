#!/usr/bin/env python3
"""Assembles the static web site of the browser build.

    tools/make-web-site.py BUILD_DIR SITE_SOURCES OUT_DIR

BUILD_DIR holds emscripten's output (fivelanes-web.js, .wasm, .data); SITE_SOURCES is
src/frontend/web/site (the page, the service worker's template, the manifest, the icon
as a pixel grid). OUT_DIR (build/web) gets the page, fivelanes.js/.wasm/.data, the
manifest, the icons and sw.js, whose cache name is a hash of every other file, so a new
build replaces the offline copy of the old one whole. Prints the sizes, gzipped.
"""
import gzip
import hashlib
import json
import shutil
import struct
import sys
import zlib
from pathlib import Path


def read_icon(path):
    palette, rows = {}, []
    for line in path.read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        if line.startswith("palette "):
            _, char, colour = line.split()
            palette[char] = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
            continue
        rows.append(line)
    width = len(rows[0])
    for n, row in enumerate(rows):
        if len(row) != width:
            sys.exit(f"{path}: row {n + 1} is {len(row)} wide, not {width}")
        for char in row:
            if char not in palette:
                sys.exit(f"{path}: row {n + 1}: '{char}' is not in the palette")
    return palette, rows


def icon_svg(palette, rows):
    height, width = len(rows), len(rows[0])
    rects = []
    for y, row in enumerate(rows):
        for x, char in enumerate(row):
            r, g, b = palette[char]
            rects.append(f'<rect x="{x}" y="{y}" width="1" height="1" fill="#{r:02x}{g:02x}{b:02x}"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {width} {height}" '
            f'shape-rendering="crispEdges">' + "".join(rects) + "</svg>\n")


def maskable(rows):
    """The icon with room around it for a home screen's mask: the art inside the middle 80%
    (the safe zone of a maskable icon), the background and the lane lines run on outward."""
    pad = (len(rows[0]) + 3) // 8  # 16 -> 2: 16 of 20 is 80%
    def widen(row):
        edge = row[0] if row[0] == row[-1] else "."
        return edge * pad + row + edge * pad
    blank = "." * (len(rows[0]) + 2 * pad)
    return [blank] * pad + [widen(r) for r in rows] + [blank] * pad


def icon_png(palette, rows, size):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for py in range(size):
        raw.append(0)
        row = rows[py * height // size]
        for px in range(size):
            raw.extend(palette[row[px * width // size]])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build, site, out = (Path(a) for a in sys.argv[1:])
    out.mkdir(parents=True, exist_ok=True)
    for old in out.iterdir():
        if old.is_file():
            old.unlink()

    files = {}
    for suffix in ("js", "wasm", "data"):
        files[f"fivelanes.{suffix}"] = (build / f"fivelanes-web.{suffix}").read_bytes()
    # emscripten names the wasm and the data file after its own output.
    files["fivelanes.js"] = (files["fivelanes.js"].replace(b"fivelanes-web.wasm", b"fivelanes.wasm")
                             .replace(b"fivelanes-web.data", b"fivelanes.data"))
    # The page names the module, its script and its data by version (the hash of their
    # bytes), so a server may let a browser keep them for a year: a new build is a new
    # address. The rule is tools/serve-web.py's too.
    # The page's world boards script, beside the game's.
    files["boards.js"] = (site / "boards.js").read_bytes()
    versions = {name: hashlib.sha256(files[name]).hexdigest()[:16]
                for name in ("fivelanes.js", "fivelanes.wasm", "fivelanes.data", "boards.js")}
    page = (site / "index.html").read_text()
    for name, version in versions.items():
        page = page.replace(f"@V:{name}@", f"{name}?v={version}")
    if "@V:" in page:
        sys.exit(f"{site / 'index.html'}: names a versioned file that the site does not have")
    files["index.html"] = page.encode()
    files["manifest.webmanifest"] = (site / "manifest.webmanifest").read_bytes()
    palette, rows = read_icon(site / "icon.txt")
    files["icon.svg"] = icon_svg(palette, rows).encode()
    for size in (192, 512):
        files[f"icon-{size}.png"] = icon_png(palette, rows, size)
        files[f"icon-maskable-{size}.png"] = icon_png(palette, maskable(rows), size)

    digest = hashlib.sha256()
    for name in sorted(files):
        digest.update(name.encode() + b"\0" + files[name] + b"\0")
    version = digest.hexdigest()[:16]
    listed = ["./"] + sorted(files)
    worker = (site / "sw.js").read_text()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(listed))
    files["sw.js"] = worker.encode()

    for name, data in files.items():
        (out / name).write_bytes(data)

    first_visit = list(files)  # the service worker fetches every file at once
    total = sum(len(gzip.compress(files[n], 9)) for n in first_visit)
    for name in sorted(files):
        print(f"  {name:24} {len(files[name]):9} bytes, {len(gzip.compress(files[name], 9)):8} gzipped")
    print(f"web site {version} in {out}: a first visit transfers {total} bytes gzipped")


if __name__ == "__main__":
    main()
