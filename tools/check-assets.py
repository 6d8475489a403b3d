#!/usr/bin/env python3
"""Checks the game's art, sound and layout as shipped in assets/:

- every sprite, sound and music that a scene or template names exists and is well formed
  (grids, palettes, frames, nine-slices; sound and tracker descriptions);
- no sprite, palette, sound or music file is left unused;
- sprites of one kind share one size, and every sprite keeps the one pixel size: world
  sprites at 75 pixels per unit drawn at their own size, UI images at 4 canvas pixels per
  art pixel (nine-slices keep their borders at that size);
- every UI rect lies inside the 1280x720 canvas; buttons shown together do not overlap
  (buttons of one parent are each other's alternatives: buy or can't buy, open or locked);
  every text fits its rect at its size
  in the game's font, broken into lines at blanks as the draw list breaks it and without
  shrinking (labels that show a number are tried with "9999");
- the files as shipped stay within 400 KB, and 150 KB gzipped file by file.

    python3 tools/check-assets.py [ASSETS]

Prints one line per fault and exits 1 if there is any.
"""

import copy
import gzip
import json
import math
import os
import re
import sys

CANVAS_W, CANVAS_H = 1280, 720
# The assets travel to phones: every file as it ships, and each file gzipped.
MAX_BYTES, MAX_GZIPPED = 400_000, 150_000
ART_PX = 4        # canvas pixels per art pixel
WORLD_PPU = 75    # sprite pixels per world unit
CAMERA_HALF = 1.2 # a camera's orthographic half-height, unless its scene sets one

SPRITE_FIELDS = {"sprite", "fullHearts", "emptyHearts", "handle", "fill", "tabSprite",
                 "currentTabSprite"}
SOUND_FIELDS = {"clip", "hitSound", "moveSound", "coinSound", "buySound", "chooseSound", "clickFx"}
WAVES = {"square", "saw", "triangle", "sine", "noise"}
# Sprites of one kind: one size for all.
KINDS = [
    ("characters", r"char_.*"), ("coins", r"coin_(?!icon_).*"), ("small icons", r"coin_icon_.*|lock"),
    ("trails", r"trail_\d+"), ("shield levels", r"shield_\d+"), ("hearts", r"heart_.*"),
    ("hazards", r"rock|spike"), ("effects", r"spark|shine|dust|burst"),
    ("buttons", r"button.*"), ("skies", r"bg_.*_sky"), ("markers", r"end_flag|finish_flag"),
    ("icons", r"pause|play|home|restart|music|sounds|shop|video|trophy|link|no_connection|options|"
              r"arrow_left|arrow_right"),
]
NOTE = re.compile(r"^([A-G])(#|b)?([0-8])$")


class Checker:
    def __init__(self, root):
        self.root = root
        self.faults = []
        self.sprites = {}  # name -> decoded description
        self.font = None

    def fault(self, where, what):
        self.faults.append("%s: %s" % (where, what))

    def load(self, rel):
        with open(os.path.join(self.root, rel)) as f:
            return json.load(f)

    # ---- sprites ---------------------------------------------------------------------
    def palette(self, name, where):
        try:
            data = self.load("palettes/%s.json" % name)
        except (OSError, ValueError) as e:
            self.fault(where, "palette %s: %s" % (name, e))
            return None
        colours = data.get("colors", {})
        for k, v in colours.items():
            if len(k) != 1 or k == "." or not re.match(r"^#[0-9a-fA-F]{6}$", v):
                self.fault("palettes/%s.json" % name, "bad colour %r: %r" % (k, v))
        for variant, over in data.get("variants", {}).items():
            for k in over:
                if k not in colours:
                    self.fault("palettes/%s.json" % name,
                               "variant %s overrides %r, which the palette lacks" % (variant, k))
        return colours

    def sprite(self, name):
        if name in self.sprites:
            return self.sprites[name]
        rel = "sprites/%s.json" % name
        where = "assets/" + rel
        self.sprites[name] = None
        try:
            d = self.load(rel)
        except OSError:
            self.fault(where, "missing")
            return None
        except ValueError as e:
            self.fault(where, "not JSON: %s" % e)
            return None
        if "shape" in d:
            w, h = d.get("size", [16, 16])
            info = {"w": w, "h": h, "ppu": d.get("ppu", 16), "slice": None, "frames": 1}
        else:
            colours = dict(self.palette(d["palette"], where) or {}) if "palette" in d else {}
            colours.update(d.get("colors", {}))
            frames = d["frames"] if "frames" in d else [d.get("grid")]
            if not frames or frames[0] is None:
                self.fault(where, "no frames")
                return None
            w, h = len(frames[0][0]), len(frames[0])
            for fi, frame in enumerate(frames):
                if len(frame) != h:
                    self.fault(where, "frame %d has %d rows, frame 0 has %d" % (fi, len(frame), h))
                for ri, row in enumerate(frame):
                    if len(row) != w:
                        self.fault(where, "frame %d row %d is %d wide, not %d" % (fi, ri, len(row), w))
                    bad = sorted({c for c in row if c != "." and c not in colours})
                    if bad:
                        self.fault(where, "frame %d row %d: %s not in the palette" % (fi, ri, "".join(bad)))
            for key in ("ppu", "fps"):
                v = d.get(key, 1)
                if not isinstance(v, (int, float)) or not v > 0 or math.isinf(v):
                    self.fault(where, "%s must be a positive number" % key)
            sl = d.get("slice")
            if sl and (len(sl) != 4 or sl[0] + sl[2] >= w or sl[1] + sl[3] >= h or min(sl) < 0):
                self.fault(where, "slice %s does not fit a %dx%d sprite" % (sl, w, h))
            info = {"w": w, "h": h, "ppu": d.get("ppu", 16), "slice": sl, "frames": len(frames),
                    "palette": d.get("palette")}
        self.sprites[name] = info
        return info

    # ---- sounds ----------------------------------------------------------------------
    def sound_desc(self, d, where, music_instrument=False):
        wave = d.get("wave")
        if wave not in WAVES:
            self.fault(where, "wave %r is not one of %s" % (wave, sorted(WAVES)))
        for key in ("attack", "decay", "sustain", "release"):
            v = d.get(key, 0)
            if not isinstance(v, (int, float)) or v < 0 or math.isnan(v):
                self.fault(where, "%s must be >= 0" % key)
        for key in ("volume", "sustainLevel", "duty"):
            v = d.get(key, 0.5)
            if not isinstance(v, (int, float)) or not 0 <= v <= 1:
                self.fault(where, "%s must be within 0..1" % key)
        if not music_instrument and not d.get("freq", 0) > 0:
            self.fault(where, "freq must be > 0")
        return sum(d.get(k, 0) for k in ("attack", "decay", "sustain", "release"))

    def sound(self, name, where_used):
        for folder in ("sounds", "music"):
            rel = "%s/%s.json" % (folder, name)
            if os.path.exists(os.path.join(self.root, rel)):
                break
        else:
            self.fault(where_used, "names sound %r, which is in neither sounds/ nor music/" % name)
            return
        where = "assets/" + rel
        try:
            d = self.load(rel)
        except ValueError as e:
            self.fault(where, "not JSON: %s" % e)
            return
        if "patterns" not in d:
            length = self.sound_desc(d, where)
            if not 0 < length <= 1.0:
                self.fault(where, "lasts %.3f s; an effect is short (at most 1 s)" % length)
            return
        if not d.get("tempo", 0) > 0:
            self.fault(where, "tempo must be > 0")
        rpb = d.get("rowsPerBeat", 4)
        instruments = d.get("instruments", {})
        for iname, idesc in instruments.items():
            self.sound_desc(idesc, "%s instrument %s" % (where, iname), music_instrument=True)
        rows_of = []
        for pi, p in enumerate(d.get("patterns", [])):
            lengths = {len(c.get("rows", [])) for c in p.get("channels", [])}
            if len(lengths) != 1:
                self.fault(where, "pattern %d: channels of different lengths %s" % (pi, sorted(lengths)))
            rows_of.append(max(lengths) if lengths else 0)
            for ci, c in enumerate(p.get("channels", [])):
                if c.get("instrument") not in instruments:
                    self.fault(where, "pattern %d channel %d: unknown instrument %r" % (pi, ci, c.get("instrument")))
                for ri, note in enumerate(c.get("rows", [])):
                    if note not in ("-", ".") and not NOTE.match(note):
                        self.fault(where, "pattern %d channel %d row %d: %r is not a note" % (pi, ci, ri, note))
        total = 0
        for o in d.get("order", []):
            if not isinstance(o, int) or not 0 <= o < len(rows_of):
                self.fault(where, "order names pattern %r of %d" % (o, len(rows_of)))
            else:
                total += rows_of[o]
        seconds = total / rpb * 60 / d.get("tempo", 120) if d.get("tempo", 0) > 0 else 0
        if not 30 <= seconds <= 60:
            self.fault(where, "plays %.1f s; a piece lasts 30 to 60 s" % seconds)
        if not d.get("loop", False):
            self.fault(where, "music loops")

    # ---- font ------------------------------------------------------------------------
    def text_width(self, text, scale):
        f = self.font
        glyphs = f["glyphs"]
        fallback = glyphs.get(f.get("fallback", "?"))
        widths = [len((glyphs.get(ch) or fallback)[0]) for ch in text]
        return (sum(widths) + f.get("spacing", 1) * max(0, len(widths) - 1)) * scale

    def text_size(self, text, size, width=None):
        """Width and height of `text` at `size`, broken at blanks into lines no wider than
        `width` as the draw list does (a word wider than that stays whole)."""
        f = self.font
        scale = max(1, int(math.floor(size / (f["height"] + f.get("lineGap", 2)) + 0.5)))
        lines = [text]
        if width is not None:
            lines = []
            for word in text.split(" "):
                if lines and self.text_width(lines[-1] + " " + word, scale) <= width:
                    lines[-1] += " " + word
                else:
                    lines.append(word)
        w = max(self.text_width(line, scale) for line in lines)
        h = (len(lines) * f["height"] + (len(lines) - 1) * f.get("lineGap", 2)) * scale
        return w, h, scale

    # ---- scenes ----------------------------------------------------------------------
    def scenes(self):
        build = self.load("build.json")["scenes"]
        used_sprites, used_sounds = set(), set()
        templates = {}

        def template(name):
            if name not in templates:
                templates[name] = self.load("templates/%s.json" % name)
            return templates[name]

        def refs(o, where):
            for c in o.get("components", []):
                for k, v in c.items():
                    if isinstance(v, str) and v:
                        if k in SPRITE_FIELDS:
                            used_sprites.add(v)
                            if self.sprite(v) is None:
                                self.fault(where, "%s.%s names a bad sprite %r" % (c["type"], k, v))
                        elif k in SOUND_FIELDS:
                            used_sounds.add(v)
                            self.sound(v, where)
                    for tref in (v if isinstance(v, list) else [v]):
                        if isinstance(tref, str) and tref.startswith("@"):
                            visit_template(tref[1:])
            if "instance" in o:
                visit_template(o["instance"][1:])
            for k in o.get("children", []):
                refs(k, where)

        seen_templates = set()

        def visit_template(name):
            if name in seen_templates:
                return
            seen_templates.add(name)
            t = template(name)
            refs(t, "assets/templates/%s.json" % name)
            self.world_sizes(t, "assets/templates/%s.json" % name)

        def expand(o):
            """The object a scene builds from `o`: a template instance as the copy of its
            template with the instance's keys, overrides and extra children."""
            if "instance" not in o:
                out = dict(o)
                if "children" in o:
                    out["children"] = [expand(k) for k in o["children"]]
                return out
            name = o["instance"][1:]
            visit_template(name)
            t = expand(copy.deepcopy(template(name)))
            for key in ("id", "name", "tag", "active", "position"):
                if key in o:
                    t[key] = o[key]
            if "rect" in o:
                t["rect"] = dict(t.get("rect", {}), **o["rect"])
            for key, fields in o.get("set", {}).items():
                path, _, type_ = key.rpartition("/")
                target = t
                for seg in path.split("/") if path else []:
                    target = next((k for k in target.get("children", []) if k.get("name") == seg), {})
                comp = next((c for c in target.get("components", []) if c["type"] == type_), None)
                if comp is None:
                    self.fault("assets/templates/%s.json" % name, "an instance sets %s, which it lacks" % key)
                else:
                    comp.update(fields)
            t["children"] = t.get("children", []) + [expand(k) for k in o.get("children", [])]
            return t

        for scene in build:
            where = "assets/scenes/%s.json" % scene
            objs = [expand(o) for o in self.load("scenes/%s.json" % scene)["objects"]]
            for o in objs:
                refs(o, where)
                self.world_sizes(o, where)
            self.layout(objs, where)
        return used_sprites, used_sounds

    def world_sizes(self, o, where):
        """A world sprite keeps 75 px per unit: drawn at its own size, or stretched only
        along a direction in which it is one pixel (a sky column, a line)."""
        for c in o.get("components", []):
            if c["type"] != "SpriteRenderer" or not c.get("sprite"):
                continue
            s = self.sprite(c["sprite"])
            if s is None:
                continue
            if s["ppu"] != WORLD_PPU:
                self.fault(where, "%s: world sprite %s has ppu %s, not %d"
                           % (o.get("name"), c["sprite"], s["ppu"], WORLD_PPU))
            size = c.get("size", [0, 0])
            if size[0] or size[1]:
                for axis, px in ((0, s["w"]), (1, s["h"])):
                    if px != 1 and abs(size[axis] * WORLD_PPU - px) > 0.01:
                        self.fault(where, "%s: %s stretched to %s units, not its own %dx%d px"
                                   % (o.get("name"), c["sprite"], size, s["w"], s["h"]))
                        break
        for k in o.get("children", []):
            self.world_sizes(k, where)

    def layout(self, objs, where):
        """UI rects inside the canvas, images at the art pixel size, text that fits (in
        objects whose instances are expanded)."""

        buttons = []  # (screen, parent path, path, rect)
        # The world as the scene's camera frames it.
        half, centre = CAMERA_HALF, (0.0, 0.0)
        pages = set()
        for o in objs:
            for c in o.get("components", []):
                if c["type"] == "Camera" and o.get("tag") == "MainCamera":
                    half = c.get("size", CAMERA_HALF)
                    centre = tuple(o.get("position", [0, 0, 0])[:2])
                if c["type"] == "MenuPages":
                    pages |= {p[1:] for p in c.get("pages", [])}
        unit_px = CANVAS_H / (2 * half)

        def visit(o, parent, wpos, offscreen, path, screen=""):
            parent_path = path
            path = path + "/" + o.get("name", "?") if path else o.get("name", "?")
            if o.get("active", True) is False and not screen:
                screen = path  # shown later, on its own: a pause screen, a death screen
            if o.get("id") in pages and not screen:
                screen = path  # one of the menu's pages, each shown alone
            pos = o.get("position", [0, 0, 0])
            wp = (wpos[0] + pos[0], wpos[1] + pos[1])
            is_world = "rect" not in o and any(c["type"] == "SpriteRenderer" for c in o.get("components", []))
            if is_world:
                cx = CANVAS_W / 2 + (wp[0] - centre[0]) * unit_px
                cy = CANVAS_H / 2 + (wp[1] - centre[1]) * unit_px  # y up
                parent = (cx, cy, 0.0, 0.0)
                offscreen = offscreen or not (0 <= cx <= CANVAS_W and 0 <= cy <= CANVAS_H)
            rect = parent
            if "rect" in o:
                r = o["rect"]
                pv = r.get("pivot", [0.5, 0.5])
                ax = parent[0] + r["anchor"][0] * parent[2] + r["pos"][0]
                ay = parent[1] + r["anchor"][1] * parent[3] + r["pos"][1]
                rect = (ax - pv[0] * r["size"][0], ay - pv[1] * r["size"][1], r["size"][0], r["size"][1])
                if not offscreen and (rect[0] < -0.01 or rect[1] < -0.01 or rect[0] + rect[2] > CANVAS_W + 0.01
                                      or rect[1] + rect[3] > CANVAS_H + 0.01):
                    self.fault(where, "%s: rect %s reaches past the canvas" % (path, [round(v) for v in rect]))
                self.ui_components(o, rect, where, path)
                if not offscreen and any(c["type"] == "Button" for c in o.get("components", [])):
                    buttons.append((screen, parent_path, path, rect))
            for k in o.get("children", []):
                visit(k, rect, wp, offscreen, path, screen)

        for o in objs:
            visit(o, (0.0, 0.0, float(CANVAS_W), float(CANVAS_H)), (0.0, 0.0), False, "")
        for i, (sa, pa, na, ra) in enumerate(buttons):
            for sb, pb, nb, rb in buttons[i + 1:]:
                if sa != sb or pa == pb or na.startswith(pb + "/") or nb.startswith(pa + "/"):
                    continue
                if (ra[0] < rb[0] + rb[2] and rb[0] < ra[0] + ra[2] and ra[1] < rb[1] + rb[3]
                        and rb[1] < ra[1] + ra[3]):
                    self.fault(where, "buttons %s and %s overlap" % (na, nb))

    def ui_components(self, o, rect, where, path):
        for c in o.get("components", []):
            if c["type"] == "Image" and c.get("sprite"):
                s = self.sprite(c["sprite"])
                if s is None:
                    continue
                if s["slice"]:
                    l, t, r, b = s["slice"]
                    if rect[2] < (l + r) * ART_PX or rect[3] < (t + b) * ART_PX:
                        self.fault(where, "%s: %s is smaller than its nine-slice borders" % (path, c["sprite"]))
                elif (abs(rect[2] - s["w"] * ART_PX) > 0.01 or abs(rect[3] - s["h"] * ART_PX) > 0.01):
                    self.fault(where, "%s: image %s (%dx%d px) in a %gx%g rect is not at %d canvas px per pixel"
                               % (path, c["sprite"], s["w"], s["h"], rect[2], rect[3], ART_PX))
            elif c["type"] == "Text" and self.font:
                text = str(c.get("text", ""))
                sample = "9999" if re.match(r"^-?\d+$", text) else text
                if not sample:
                    sample = "99"
                w, h, _ = self.text_size(sample, c.get("size", 14), rect[2])
                if w > rect[2] + 0.01 or h > rect[3] + 0.01:
                    self.fault(where, "%s: text %r at size %s is %dx%d, its rect %gx%g"
                               % (path, sample, c.get("size", 14), w, h, rect[2], rect[3]))

    def sizes(self):
        raw = zipped = 0
        for folder, _, files in os.walk(self.root):
            for f in files:
                with open(os.path.join(folder, f), "rb") as fh:
                    data = fh.read()
                raw += len(data)
                zipped += len(gzip.compress(data, 9))
        print("assets: %d bytes (at most %d), %d gzipped file by file (at most %d)"
              % (raw, MAX_BYTES, zipped, MAX_GZIPPED))
        if raw > MAX_BYTES or zipped > MAX_GZIPPED:
            self.fault("assets", "%d bytes, %d gzipped: over the size the phones download"
                       % (raw, zipped))

    # ---- everything ------------------------------------------------------------------
    def run(self):
        self.sizes()
        font_path = os.path.join(self.root, "fonts", "game.json")
        if os.path.exists(font_path):
            self.font = self.load("fonts/game.json")
        used_sprites, used_sounds = self.scenes()
        files = sorted(f[:-5] for f in os.listdir(os.path.join(self.root, "sprites")) if f.endswith(".json"))
        for name in files:
            if name not in used_sprites:
                self.fault("assets/sprites/%s.json" % name, "no scene or template uses it")
        palettes = {s.get("palette") for s in self.sprites.values() if s}
        for f in sorted(os.listdir(os.path.join(self.root, "palettes"))):
            if f.endswith(".json") and f[:-5] not in palettes:
                self.fault("assets/palettes/" + f, "no sprite uses it")
        for folder in ("sounds", "music"):
            path = os.path.join(self.root, folder)
            for f in sorted(os.listdir(path)) if os.path.isdir(path) else []:
                if f.endswith(".json") and f[:-5] not in used_sounds:
                    self.fault("assets/%s/%s" % (folder, f), "no scene or template plays it")
        for kind, pattern in KINDS:
            sizes = {}
            for name in files:
                if re.fullmatch(pattern, name) and self.sprites.get(name):
                    s = self.sprites[name]
                    sizes.setdefault((s["w"], s["h"], s["ppu"]), []).append(name)
            if len(sizes) > 1:
                self.fault("assets/sprites", "%s differ in size or pixel scale: %s" % (
                    kind, "; ".join("%dx%d ppu %s: %s" % (k + (", ".join(v),)) for k, v in sorted(sizes.items()))))
        return self.faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    faults = list(dict.fromkeys(Checker(root).run()))
    for f in faults:
        print(f)
    print("%d fault%s" % (len(faults), "" if len(faults) == 1 else "s"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
