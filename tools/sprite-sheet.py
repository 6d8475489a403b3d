#!/usr/bin/env python3
"""Renders sprites with their palette to a contact-sheet PNG, so an artist sees a grid
edit without starting the game.

    python3 tools/sprite-sheet.py OUT.png [NAME-or-GLOB ...] [--variant V] [--scale N]

Every frame of every named sprite (default: all of assets/sprites) is drawn at N canvas
pixels per art pixel (default 4, as the game draws them), labelled with its name, over a
checkerboard so transparency shows. Only the standard library is used.
"""

import argparse
import fnmatch
import json
import os
import struct
import sys
import zlib

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# A 3x5 font for the labels: digits, capitals (lower case is drawn as capitals) and _-.
_FONT = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001010010010", "8": "111101111101111",
    "9": "111101111001111", "A": "010101111101101", "B": "110101110101110",
    "C": "011100100100011", "D": "110101101101110", "E": "111100110100111",
    "F": "111100110100100", "G": "011100101101011", "H": "101101111101101",
    "I": "111010010010111", "J": "001001001101010", "K": "101101110101101",
    "L": "100100100100111", "M": "101111111101101", "N": "110101101101101",
    "O": "010101101101010", "P": "110101110100100", "Q": "010101101110011",
    "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "V": "101101101101010", "W": "101101111111101",
    "X": "101101010101101", "Y": "101101010010010", "Z": "111001010100111",
    "_": "000000000000111", "-": "000000111000000", ".": "000000000000010",
}


def hex_rgba(text):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), 255)


def load_palette(name, variant=None, assets=ASSETS):
    with open(os.path.join(assets, "palettes", name + ".json")) as f:
        data = json.load(f)
    colours = dict(data["colors"])
    if variant:
        colours.update(data.get("variants", {})[variant])
    return {k: hex_rgba(v) for k, v in colours.items()}


def decode(sprite, variant=None, assets=ASSETS):
    """A sprite description as (width, height, frames); a frame is rows of RGBA tuples
    (None for transparent)."""
    if "shape" in sprite:
        w, h = sprite.get("size", [16, 16])
        c = hex_rgba(sprite["color"])
        rows = []
        for y in range(h):
            row = []
            for x in range(w):
                inside = True
                if sprite["shape"] == "circle":
                    dx, dy = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
                    inside = dx * dx + dy * dy <= 0.25
                row.append(c if inside else None)
            rows.append(row)
        return w, h, [rows]
    colours = load_palette(sprite["palette"], variant, assets) if "palette" in sprite else {}
    colours.update({k: hex_rgba(v) for k, v in sprite.get("colors", {}).items()})
    frames = sprite["frames"] if "frames" in sprite else [sprite["grid"]]
    out = []
    for frame in frames:
        out.append([[None if ch == "." else colours[ch] for ch in row] for row in frame])
    return len(frames[0][0]), len(frames[0]), out


def write_png(path, width, height, pixels):
    """pixels: a flat bytearray of RGBA rows."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)
        raw += pixels[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


class Canvas:
    def __init__(self, width, height, background=(40, 36, 52, 255)):
        self.w, self.h = width, height
        self.px = bytearray(bytes(background) * (width * height))

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            self.px[i:i + 4] = bytes(c)

    def rect(self, x, y, w, h, c):
        for yy in range(max(0, y), min(self.h, y + h)):
            i = (yy * self.w + max(0, x)) * 4
            n = max(0, min(self.w, x + w) - max(0, x))
            self.px[i:i + 4 * n] = bytes(c) * n

    def text(self, x, y, s, c=(250, 250, 250, 255), scale=2):
        for ch in s.upper():
            bits = _FONT.get(ch)
            if bits:
                for i, b in enumerate(bits):
                    if b == "1":
                        self.rect(x + (i % 3) * scale, y + (i // 3) * scale, scale, scale, c)
            x += 4 * scale

    def blit(self, x, y, frame, scale, checker=True):
        for fy, row in enumerate(frame):
            for fx, c in enumerate(row):
                if c is None:
                    if not checker:
                        continue
                    c = (70, 66, 84, 255) if (fx + fy) % 2 else (58, 54, 72, 255)
                self.rect(x + fx * scale, y + fy * scale, scale, scale, c)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("out")
    ap.add_argument("names", nargs="*")
    ap.add_argument("--variant")
    ap.add_argument("--scale", type=int, default=4)
    ap.add_argument("--width", type=int, default=1600)
    ap.add_argument("--assets", default=ASSETS)
    args = ap.parse_args(argv)

    folder = os.path.join(args.assets, "sprites")
    every = sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".json"))
    names = []
    for pattern in args.names or ["*"]:
        names += [n for n in every if fnmatch.fnmatch(n, pattern) and n not in names]
    sheets = []
    for n in names:
        with open(os.path.join(folder, n + ".json")) as f:
            sheets.append((n, decode(json.load(f), args.variant, args.assets)))

    # Shelf packing: one cell per sprite holding its frames side by side.
    pad, label_h = 8, 14
    placed, x, y, shelf = [], pad, pad, 0
    for n, (w, h, frames) in sheets:
        cw = max(len(n) * 8, len(frames) * (w * args.scale + 4))
        ch = h * args.scale + label_h
        if x + cw > args.width - pad and x > pad:
            x, y, shelf = pad, y + shelf + pad, 0
        placed.append((x, y, n, w, frames))
        x += cw + pad
        shelf = max(shelf, ch)
    canvas = Canvas(args.width, y + shelf + pad)
    for x, y, n, w, frames in placed:
        canvas.text(x, y, n)
        for i, frame in enumerate(frames):
            canvas.blit(x + i * (w * args.scale + 4), y + label_h, frame, args.scale)
    write_png(args.out, canvas.w, canvas.h, canvas.px)
    print("%s: %d sprites" % (args.out, len(sheets)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
