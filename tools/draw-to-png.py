#!/usr/bin/env python3
"""Paints a draw list (the headless runner's `draw FILE` output) into a 1280x720 PNG, so an
artist sees a whole screen without a window:

    fivelanes --headless SCRIPT        # a script that ends with: draw screen.json
    python3 tools/draw-to-png.py screen.json screen.png [--variant deuteranopia]

Quads are painted with their sprite frames (nearest neighbour; nine-slices keep their
borders at 4 canvas pixels per art pixel), text runs in the game's font, broken into lines
at blanks to fit their rect as the engine breaks them. The desktop window's screenshots
are the reference; this is the quick look.
"""

import argparse
import json
import math
import os
import sys
import types

HERE = os.path.dirname(os.path.abspath(__file__))
# The sheet maker is a script (its name has a dash), so it is read as a module by hand.
sheet = types.ModuleType("sprite_sheet")
sheet.__file__ = os.path.join(HERE, "sprite-sheet.py")
sys.modules[sheet.__name__] = sheet
with open(sheet.__file__, encoding="utf-8") as _source:
    exec(compile(_source.read(), sheet.__file__, "exec"), sheet.__dict__)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("draw_json")
    ap.add_argument("out")
    ap.add_argument("--variant")
    ap.add_argument("--assets", default=sheet.ASSETS)
    args = ap.parse_args(argv)

    with open(args.draw_json) as f:
        dl = json.load(f)
    w, h = dl.get("canvas", [1280, 720])
    clear = dl.get("clear", [0, 0, 0, 1])
    canvas = sheet.Canvas(w, h, tuple(int(round(c * 255)) for c in clear[:3]) + (255,))
    with open(os.path.join(args.assets, "fonts", "game.json")) as f:
        font = json.load(f)
    cache = {}

    def sprite(name):
        if name not in cache:
            with open(os.path.join(args.assets, "sprites", name + ".json")) as f:
                d = json.load(f)
            sw, sh, frames = sheet.decode(d, args.variant, args.assets)
            cache[name] = (d, sw, sh, frames)
        return cache[name]

    def paint(frame, src, dest, tint, flip_x=False, flip_y=False):
        sx0, sy0, sw, sh = src
        x0, y0, dw, dh = dest
        if dw <= 0 or dh <= 0:
            return
        for dy in range(int(math.floor(y0)), int(math.ceil(y0 + dh))):
            if not 0 <= dy < h:
                continue
            fy = min(sh - 1, max(0, int((dy + 0.5 - y0) * sh / dh)))
            if flip_y:
                fy = sh - 1 - fy
            row = frame[sy0 + fy]
            for dx in range(int(math.floor(x0)), int(math.ceil(x0 + dw))):
                if not 0 <= dx < w:
                    continue
                fx = min(sw - 1, max(0, int((dx + 0.5 - x0) * sw / dw)))
                if flip_x:
                    fx = sw - 1 - fx
                c = row[sx0 + fx]
                if c is None:
                    continue
                a = tint[3]
                rgb = [c[k] * tint[k] for k in range(3)]
                if a < 1:
                    i = (dy * w + dx) * 4
                    rgb = [rgb[k] * a + canvas.px[i + k] * (1 - a) for k in range(3)]
                canvas.put(dx, dy, tuple(int(round(v)) for v in rgb) + (255,))

    def quad(item):
        if item["sprite"].startswith("@"):
            # the engine's own solid sprite (slider fills, ad overlays): a tinted rect
            paint([[(255, 255, 255, 255)]], (0, 0, 1, 1), item["dest"], item.get("tint", [1, 1, 1, 1]))
            return
        d, sw, sh, frames = sprite(item["sprite"])
        frame = frames[item.get("frame", 0) % len(frames)]
        src = item.get("src", [0, 0, sw, sh])
        tint = item.get("tint", [1, 1, 1, 1])
        x, y, dw, dh = item["dest"]
        sl = d.get("slice")
        if not sl:
            paint(frame, src, item["dest"], tint, item.get("flipX"), item.get("flipY"))
            return
        l, t, r, b = sl
        cols = [(0, l, x, l * 4), (l, sw - l - r, x + l * 4, dw - (l + r) * 4),
                (sw - r, r, x + dw - r * 4, r * 4)]
        rows = [(0, t, y, t * 4), (t, sh - t - b, y + t * 4, dh - (t + b) * 4),
                (sh - b, b, y + dh - b * 4, b * 4)]
        for (fy, fh, py, ph) in rows:
            for (fx, fw, px, pw) in cols:
                if fw > 0 and fh > 0:
                    paint(frame, (fx, fy, fw, fh), (px, py, pw, ph), tint)

    glyphs = font["glyphs"]
    fallback = glyphs.get(font.get("fallback", "?"))

    def glyph(ch):
        return glyphs.get(ch) or fallback

    def width(s, scale):
        ws = [len(glyph(c)[0]) for c in s]
        return (sum(ws) + font.get("spacing", 1) * max(0, len(ws) - 1)) * scale

    def text(item):
        x, y, dw, dh = item["dest"]
        tint = item.get("tint", [1, 1, 1, 1])
        colour = tuple(int(round(c * 255)) for c in tint[:3]) + (255,)
        fh, gap = font["height"], font.get("lineGap", 2)
        scale = max(1, int(math.floor(item.get("size", 14) / (fh + gap) + 0.5)))
        while True:
            lines = []
            for word in item["text"].split(" "):
                if lines and width(lines[-1] + " " + word, scale) <= dw:
                    lines[-1] += " " + word
                else:
                    lines.append(word)
            tall = (len(lines) * fh + (len(lines) - 1) * gap) * scale
            if scale == 1 or tall <= dh:
                break
            scale -= 1
        ty = y + (dh - tall) / 2
        for line in lines:
            lw = width(line, scale)
            align = item.get("align", "center")
            tx = x if align == "left" else (x + dw - lw if align == "right" else x + (dw - lw) / 2)
            tx = int(round(tx))
            for ch in line:
                g = glyph(ch)
                for gy, grow in enumerate(g):
                    for gx, bit in enumerate(grow):
                        if bit == "#":
                            canvas.rect(tx + gx * scale, int(round(ty)) + gy * scale, scale, scale, colour)
                tx += (len(g[0]) + font.get("spacing", 1)) * scale
            ty += (fh + gap) * scale

    for item in dl["items"]:
        if item.get("kind") == "text":
            text(item)
        elif item.get("sprite"):
            quad(item)
    sheet.write_png(args.out, w, h, canvas.px)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
