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
import os
import shutil
import struct
import subprocess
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


def leb128(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def without_custom_section(module, name):
    """The wasm module without its custom sections called NAME (the others in order)."""
    if module[:4] != b"\0asm":
        sys.exit("fivelanes-web.wasm: not a WebAssembly module")
    out, at = bytearray(module[:8]), 8
    while at < len(module):
        start = at
        kind = module[at]
        size, body = leb128(module, at + 1)
        end = body + size
        if kind == 0:
            length, text = leb128(module, body)
            if module[text:text + length] == name:
                at = end
                continue
        out += module[start:end]
        at = end
    return bytes(out)


def minified(script):
    """The script with emscripten's whitespace pass, as emcc runs it on a release link."""
    emcc = shutil.which("emcc")
    if not emcc:
        sys.exit("make-web-site.py: emcc is not on PATH (its script minifier is needed)")
    tool = Path(os.path.realpath(emcc)).parent / "tools" / "acorn-optimizer.js"
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    done = subprocess.run(["node", str(tool), str(script), "minifyWhitespace"], env=env,
                          capture_output=True, check=False)
    if done.returncode != 0:
        sys.exit(f"make-web-site.py: minifying {script} failed: {done.stderr.decode()[:400]}")
    return (done.stdout.replace(b"fivelanes-web.wasm", b"fivelanes.wasm")
            .replace(b"fivelanes-web.data", b"fivelanes.data"))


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
    source_map = build / "fivelanes-web.wasm.map"
    if source_map.exists():
        # Linked with its source map, the module keeps its function names and emscripten
        # leaves its script unminified: both are for a debugger, which has the map. The
        # player's download goes without them (the script through emscripten's own pass).
        files["fivelanes.wasm"] = without_custom_section(files["fivelanes.wasm"], b"name")
        files["fivelanes.js"] = minified(build / "fivelanes-web.js")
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
    # The module's source map, for a developer's tools only: the service worker does not
    # keep it and a player never downloads it.
    if source_map.exists():
        # The module names its map by the name it was linked under.
        (out / "fivelanes-web.wasm.map").write_bytes(source_map.read_bytes())
    # A plain static host of the site answers the boards' question itself: no boards here.
    # A host with a boards server answers /v1/ from the server instead (tools/serve-web.py,
    # or the TLS proxy of docs/boards-operations.md), so the page never asks a question
    # that ends in a failed request.
    (out / "v1").mkdir(exist_ok=True)
    (out / "v1" / "health").write_bytes(b'{"ok": false, "boards": false}\n')

    first_visit = list(files)  # the service worker fetches every file at once
    total = sum(len(gzip.compress(files[n], 9)) for n in first_visit)
    for name in sorted(files):
        print(f"  {name:24} {len(files[name]):9} bytes, {len(gzip.compress(files[name], 9)):8} gzipped")
    print(f"web site {version} in {out}: a first visit transfers {total} bytes gzipped")


if __name__ == "__main__":
    main()
