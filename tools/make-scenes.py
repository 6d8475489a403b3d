#!/usr/bin/env python3
"""Writes the game's scenes (assets/scenes/*.json), assets/build.json, the tutorial's
templates and the templates of the parts that several scenes share.

The level scenes share one layout, so they are made here rather than kept by hand, one
row of the level table (LEVELS) each; edit this file and run it again (`python3 tools/make-scenes.py`) instead of editing the
generated files. Sprites, palettes, sounds, music and the templates that other files own
(hazards, coins, effects, the end marker, the wall) are kept by hand and only referenced
here, never written.

    python3 tools/make-scenes.py [--written-out DIR]

--written-out writes only build.json and the scenes, with every shared part in full
rather than as a template instance, into DIR (an asset folder for `--assets`): the test
that the shipped scenes build the same objects loads both.
"""

import json
import os
from collections import namedtuple
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "assets")
SRC = os.path.join(HERE, "..", "src")


def _read_roster():
    """The currencies and characters in the game's own order, read from the code that
    defines them, so a new currency or character needs no second list here."""
    with open(os.path.join(SRC, "game", "progress", "MoneyCounters.h")) as f:
        currencies = re.findall(r'\{\s*\d+,\s*"(\w+)",\s*"Coin', f.read())
    with open(os.path.join(SRC, "game", "progress", "CharacterDisplay.h")) as f:
        characters = re.findall(r'\.field\("(\w+)",\s*&CharacterDisplay::', f.read())
    if len(currencies) != 10 or len(characters) != 10:
        sys.exit("make-scenes: could not read the ten currencies and characters from src/game/progress")
    return currencies, characters


CURRENCIES, CHARACTERS = _read_roster()
# Shop number of each character: its place in the list, except that Snail, the default
# (first), is 10.
CHARACTER_NUMBER = {c: (i if i else 10) for i, c in enumerate(CHARACTERS)}
TRAILS = ["Trail%d" % i for i in range(1, 11)]
SHIELD_KEY = "ShieldLevel"
SHIELD_BASE_TIME = 5
INSTAGRAM_URL = "https://www.instagram.com/"


# ---- building blocks ---------------------------------------------------------------------

def obj(name, components=(), children=(), id=None, tag=None, active=True, position=None,
        rect=None):
    o = {}
    if id:
        o["id"] = id
    o["name"] = name
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = position
    if rect is not None:
        o["rect"] = rect
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def rect(anchor, pos, size, pivot=None):
    r = {"anchor": anchor, "pos": pos, "size": size}
    if pivot:
        r["pivot"] = pivot
    return r


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def calls(*items):
    """Handler list: (target, "Component.Operation"[, arg])."""
    out = []
    for item in items:
        h = {"target": item[0], "call": item[1]}
        if len(item) > 2:
            h["arg"] = item[2]
        out.append(h)
    return out


CLICK = ("#clicker", "ButtonFX.ClickSound")


# Text sizes: the font draws at round(size / 9) canvas px per font pixel, so 36 puts it on
# the art's 4 px grid and 72 at twice that for titles. A phone shows the canvas about 390
# CSS px tall, so no text goes below 3 canvas px a font pixel (27, for small print); the
# run's score reads at 5 (45) in the HUD's strip.
TEXT, TITLE = 36, 72
SCORE, FINE = 45, 27
# Ink colours of the palette (assets/palettes/game.json) for text; white, the text's own
# colour, is left unset.
WHITE, CREAM, INK = None, "#fff4b8", "#1a1423"


def text_comp(text, size, align="center", color=WHITE):
    c = comp("Text", text=text, size=size)
    # Centred is the Text's own default.
    if align != "center":
        c["align"] = align
    if color:
        c["color"] = color
    return c


def label(name, text, anchor, pos, size=(240, 48), id=None, font=TEXT, align="center",
          active=True, color=WHITE, pivot=None):
    return obj(name, [text_comp(text, font, align, color)], id=id,
               rect=rect(list(anchor), list(pos), list(size), pivot), active=active)


def image(name, sprite, anchor, pos, px, id=None, active=True, pivot=None, children=()):
    """An image at the art's pixel size: `px` is the sprite's size in art pixels."""
    return obj(name, [comp("Image", sprite=sprite)], children, id=id, active=active,
               rect=rect(list(anchor), list(pos), [px[0] * 4, px[1] * 4], pivot))


def button_comp(on_click, shortcut=None, press_on_focus_loss=False, host_request=None):
    b = comp("Button", onClick=calls(*on_click)) if on_click else comp("Button")
    if shortcut:
        b["shortcut"] = shortcut
    # Front ends press it when the window loses focus (a run opens its pause screen).
    if press_on_focus_loss:
        b["pressOnFocusLoss"] = True
    # A click also opens one of the front end's own screens.
    if host_request:
        b["hostRequest"] = host_request
    return b


def button(name, sprite, anchor, pos, on_click, size=(240, 64), id=None, caption=None,
           shortcut=None, active=True, icon=None, font=TEXT, pivot=None, extra=(),
           press_on_focus_loss=False, host_request=None, caption_inset=0, caption_color=WHITE):
    """A nine-slice button; an icon (16 px art, in a button at least 18 px tall) sits at its
    left, the caption in the rest (or right of `caption_inset` px of something else)."""
    b = button_comp(on_click, shortcut, press_on_focus_loss, host_request)
    children = []
    if icon:
        children.append(image("Icon", icon, [0, 0.5], [12, 0], (16, 16), pivot=[0, 0.5]))
    if caption:
        inset = 76 if icon else caption_inset
        children.append(obj("Caption", [text_comp(caption, font, color=caption_color)],
                            rect=rect([0.5, 0.5], [inset / 2, 0], [size[0] - inset - 16, size[1]])))
    return obj(name, [comp("Image", sprite=sprite), b], children + list(extra), id=id,
               rect=rect(list(anchor), list(pos), list(size), pivot), active=active)


def needs_host(o, service):
    """A button for a host service (\"quit\"): hidden on a front end without it (the page)."""
    next(c for c in o["components"] if c["type"] == "Button")["needsHost"] = service
    return o


def icon_button(name, icon, anchor, pos, on_click, id=None, shortcut=None, pivot=None,
                press_on_focus_loss=False, host_request=None, size=96):
    """A 16 px icon on a square button a thumb's size (96 canvas px), the icon at the art's
    pixel size in its middle."""
    b = button_comp(on_click, shortcut, press_on_focus_loss, host_request)
    return obj(name, [comp("Image", sprite="button"), b],
               [image("Icon", icon, [0.5, 0.5], [0, 2], (16, 16))], id=id,
               rect=rect(list(anchor), list(pos), [size, size], pivot))


def clicker():
    return obj("Clicker", [comp("AudioSource", group="sounds"),
                           comp("ButtonFX", myFx="#clicker", clickFx="click")], id="clicker")


def camera(music, size=1.2, y=0):
    return obj("Main Camera", [comp("Camera", size=size), comp("Animator"),
                               comp("AudioSource", group="music", clip=music, loop=True)],
               id="camera", tag="MainCamera", position=[0, y, -10])


def run_camera(music):
    return camera(music, RUN_VIEW_HALF, RUN_VIEW_Y)


def character_display(prefix, component, flash=False):
    """The ten characters as children, one of them shown by a display component. In a run
    they flash white when hit (the camera's "shake2" trigger)."""
    extra = {"flashAnimator": "#camera", "flashTrigger": "shake2", "flashTime": 0.15} if flash else {}
    kids = [obj(c, [comp("SpriteRenderer", sprite="char_" + c.lower(), order=15, **extra)],
                id=prefix + c, active=(c == "Snail"))
            for c in CHARACTERS]
    refs = {c: "#" + prefix + c for c in CHARACTERS}
    return comp(component, **refs), kids


def trail_display(prefix):
    kids = [obj(t, [comp("SpriteRenderer", sprite="trail_%d" % (i + 1), order=12)], id=prefix + t,
                active=(i == 0))
            for i, t in enumerate(TRAILS)]
    refs = {t: "#" + prefix + t for t in TRAILS}
    return comp("SelectionMainTrail", **refs), kids


def hearts(count=5):
    images = [image("Heart%d" % (i + 1), "heart_full", [0, 1], [16 + 52 * i, -4], (12, 12),
                    id="heart%d" % (i + 1), pivot=[0, 1]) for i in range(count)]
    return images, ["#heart%d" % (i + 1) for i in range(count)]


# The menu's world: its camera sees 2.4 units (180 art pixels) high and 4.27 wide.
VIEW_HEIGHT = 2.4
VIEW_WIDTH = 2.4 * 16 / 9
PPU = 75
# ---- the levels --------------------------------------------------------------------------
# One row a level, in the menu's order: every level scene, the menu's level rows and best
# scores, and the level count that the code reads (src/game/Levels.h) are made from this
# table, so a new level is one row here and its art. The last row is the final level: its
# own spawn and speed schedules (the movers of its row), the end marker, and the ending
# that its best score reveals. Scenes are named Level1, Level2, ... by their row.
#   title:    shown on the menu's button and in the level
#   theme:    background (and text colours over it)
#   music:    the level's piece
#   currency: what its coins pay besides gold; the wallet shows it
#   hazards:  the hazard templates of its waves (their base speeds are theirs)
#   waves:    base interval of the wave spawner, seconds; the schedule scales it
#   coins:    base interval of the coin spawner, seconds
#   price:    what unlocking it costs on the menu, in the previous level's currency; the
#             first level is open from the start
Level = namedtuple("Level", "title theme music currency hazards waves coins price")
FINAL = ("RockLast", "SpikeLast")
# The curve the levels make, as the balance report's bot at skill 0.7 plays them (see
# docs/balance.md): half the runs of Level 1 last about 150 s, and each level about a
# tenth less than the one before, down to some 60 s on Level 9. A level's hazards are its
# own templates (RockN, SpikeN): their base speeds rise a tenth a level and keep every
# dodge of the first three minutes at 0.4 s or more of sight (a spike at most 2.2 units a
# second), and the waves come closer a level, which is what mostly sets how long a run
# lasts. The median answers the interval steeply (a twentieth on it moves the median by
# some 10 %), so a change here wants the report run again on two seeds.
LEVELS = [
    Level("Level 1", "meadow", "music_level", "Turtle", ("Rock1", "Spike1"), 0.503, 1.6, 0),
    Level("Level 2", "meadow", "music_level", "Candy", ("Rock2", "Spike2"), 0.451, 1.55, 15),
    Level("Level 3", "forest", "music_level", "Log", ("Rock3", "Spike3"), 0.407, 1.5, 30),
    Level("Level 4", "forest", "music_level", "Feather", ("Rock4", "Spike4"), 0.368, 1.45, 45),
    Level("Level 5", "sea", "music_level2", "Fish", ("Rock5", "Spike5"), 0.328, 1.4, 60),
    Level("Level 6", "sea", "music_level2", "Dice", ("Rock6", "Spike6"), 0.292, 1.35, 75),
    Level("Level 7", "snow", "music_level2", "Horn", ("Rock7", "Spike7"), 0.273, 1.3, 90),
    Level("Level 8", "snow", "music_level2", "Powder", ("Rock8", "Spike8"), 0.255, 1.25, 105),
    Level("Level 9", "lava", "music_level3", "Hell", ("Rock9", "Spike9"), 0.225, 1.2, 120),
    # The final level's own schedule packs its waves tight (three hazards a wave at 8-22 s
    # and 32-42 s) and runs slower than the others' (its speeds at most 1.8 times the
    # base), so its hazards come faster (RockLast, SpikeLast) and its waves sparser: about
    # half the runs of a very good player (skill 0.9) reach the end marker, one in seven
    # of a middling one (0.5).
    Level("Level 10", "lava", "music_level3", "Hell", FINAL, 0.76, 1.15, 135),
]
def level_numbers():
    """1 to the table's row count (read when called, so a table grown after import counts)."""
    return range(1, len(LEVELS) + 1)


def level_row(n):
    return LEVELS[n - 1]


def level_scene(n):
    return "Level%d" % n


# The code's level count (stored score keys, the menu's level operations, the boards, the
# balance tool), kept equal to the table's rows.
LEVEL_COUNT_HEADER = os.path.join(SRC, "game", "Levels.h")


def write_level_count(check_only=False):
    """Writes the table's row count into Levels.h; with check_only, fails instead when the
    header says another count (the written-out test runs that way)."""
    with open(LEVEL_COUNT_HEADER) as f:
        text = f.read()
    new, found = re.subn(r"(inline constexpr int kLevelCount = )\d+;", r"\g<1>%d;" % len(LEVELS),
                         text)
    if found != 1:
        sys.exit("make-scenes: no kLevelCount in %s" % LEVEL_COUNT_HEADER)
    if new != text:
        if check_only:
            sys.exit("make-scenes: %s does not count the table's %d levels; run make-scenes.py"
                     % (LEVEL_COUNT_HEADER, len(LEVELS)))
        with open(LEVEL_COUNT_HEADER, "w") as f:
            f.write(new)


# A run's world. The five lanes (y -1 to 1, 0.5 apart) fill a play band of 2.5 units; the
# camera frames it at 3 canvas px per art pixel (225 px a unit, 562 px of the 720) a
# little above the middle, so the HUD has a strip above the band (56 px) and the run's
# buttons, the banner and the hint one below it (101 px), and nothing of the UI ever lies
# over a lane. The view is then 5.69 units wide: hazards still appear beyond its right
# edge (the spawners stand at x 3 and 3.5) and go at the wall beyond its left (-3.2).
RUN_VIEW_HALF = 1.6
RUN_VIEW_Y = -0.1
RUN_VIEW_HEIGHT = 2 * RUN_VIEW_HALF
RUN_VIEW_WIDTH = RUN_VIEW_HEIGHT * 16 / 9
# The camera's strongest shake (the hit's "shake2"), which the backgrounds reach past the
# view by, so no edge of the canvas ever shows through.
SHAKE = 0.08
# Every sky is a column of 252 px: a run's view and its shake; the menu's and the splash's
# shorter views see its middle.
SKY_ROWS = 252
# Layers of a theme: sprite suffix, scroll speed (units a second, to the left; hazards and
# coins pass at 1.4 and more, so both layers stay behind them), art row (from the top of
# a run's 240-row view) of its bottom edge, sorting order. The near layer is the ground
# under the bottom lane and reaches past the view's bottom by the shake.
BACKGROUND_LAYERS = [("far", 0.15, 210, -20), ("near", 0.5, 246, -10)]
LAYER_HEIGHT = {"far": {"meadow": 48, "forest": 64, "sea": 40, "snow": 64, "lava": 56},
                "near": {"meadow": 32, "forest": 32, "sea": 32, "snow": 32, "lava": 32}}
# Colour of the text over a theme's sky: dark ink on the light skies, white on the dark.
THEME_TEXT = {"meadow": "#1a1423", "forest": None, "sea": "#1a1423", "snow": "#1a1423",
              "lava": None}
# And over the near layer's ground at the bottom of the view.
GROUND_TEXT = {"meadow": None, "forest": None, "sea": None, "snow": "#1a1423", "lava": None}


def background(theme):
    """Sky, far and near layers of a theme, and the dashed lines that edge the five lanes
    (lanes are 0.5 units apart around y = 0): between them and along the play band's top
    and bottom."""
    top = RUN_VIEW_Y + RUN_VIEW_HALF
    # The sky's column is 252 px: the view's 240 and the shake's 6 above and below.
    sky_rows, sky_bottom = SKY_ROWS, RUN_VIEW_Y - RUN_VIEW_HALF - SHAKE
    kids = [obj("Sky", [comp("SpriteRenderer", sprite="bg_%s_sky" % theme, order=-30,
                             size=[round(RUN_VIEW_WIDTH + 2 * SHAKE + 0.1, 2), sky_rows / PPU])],
                position=[0, round(sky_bottom + sky_rows / PPU / 2, 4), 0])]
    for layer, speed, bottom, order in BACKGROUND_LAYERS:
        h = LAYER_HEIGHT[layer][theme]
        y = round(top - (bottom - h / 2) / PPU, 4)
        kids.append(obj(layer.capitalize(), [
            comp("SpriteRenderer", sprite="bg_%s_%s" % (theme, layer), order=order,
                 scroll=-speed, tile=True)], position=[0, y, 0]))
    for i, y in enumerate((1.25, 0.75, 0.25, -0.25, -0.75, -1.25)):
        kids.append(obj("LaneLine%d" % (i + 1), [comp("SpriteRenderer", sprite="lane_line",
                                                     order=-5, tile=True)], position=[0, y, 0]))
    return obj("Lanes", children=kids)


def bounds(theme):
    """Hazards and coins end at the wall behind the player; the ground strips above and
    below the lanes send a character that overshoots back to the middle lane."""
    return [
        {"instance": "@Wall", "name": "Wall"},
        obj("GroundTop", [comp("BoxCollider", size=[8, 0.2])], tag="Ground", position=[0, 1.45, 0]),
        obj("GroundBottom", [comp("BoxCollider", size=[8, 0.2])], tag="Ground",
            position=[0, -1.45, 0]),
        background(theme),
    ]


def player(health, extra_children=(), extra_components=()):
    display, kids = character_display("char", "SelectionMainChar", flash=True)
    images, refs = hearts()
    controller = comp("PlayerController", positionY=0.5, speed=6, maxHeight=0.9, minHeight=-0.9,
                      health=health, numOfHearts=3, hearts=refs, fullHearts="heart_full",
                      emptyHearts="heart_empty", effect="@MoveDust", hitSound="hit",
                      moveSound="move")  # a coin's pickup effect plays its currency's pitch
    p = obj("Player", [comp("BoxCollider", size=[0.35, 0.35]), comp("AudioSource", group="sounds"),
                       controller, display, comp("TrailTransform")] + list(extra_components),
            kids + list(extra_children), id="player", tag="Player", position=[-1.5, 0, 0])
    trail_comp, trail_kids = trail_display("trail")
    trail = obj("Trail", [trail_comp], trail_kids, id="trail", tag="Trail", position=[-1.8, 0, 0])
    return p, trail, images


def wallet(coin_level, ink):
    """Gold and the level's other currency, at the right of the HUD's strip."""
    other = CURRENCIES[max(coin_level, 1)].lower()
    return [
        obj("Wallet", [comp("GameMoney", GoldMoney="#goldLabel", OtherMoney="#otherLabel",
                            coinLevel=coin_level)], id="wallet"),
        image("GoldIcon", "coin_icon_gold", [1, 1], [-364, -8], (10, 10), pivot=[0, 1]),
        label("GoldMoney", "0", [1, 1], [-316, -4], (120, 48), id="goldLabel", align="left",
              pivot=[0, 1], color=ink),
        image("OtherIcon", "coin_icon_" + other, [1, 1], [-184, -8], (10, 10), pivot=[0, 1],
              active=coin_level > 0),
        label("OtherMoney", "0", [1, 1], [-136, -4], (120, 48), id="otherLabel", align="left",
              active=coin_level > 0, pivot=[0, 1], color=ink),
    ]


# ---- scenes ------------------------------------------------------------------------------

def splash():
    return [
        # The player's volumes before the first sample of the splash's music.
        obj("Volumes", [comp("StoredVolumes")]),
        camera("music_menu"),
        obj("Splash", [comp("SceneChange", timeOfScene=2.5)]),
        # Bests are raised at every launch, before any new run overwrites the latest score.
        obj("Bookkeeper", [comp("ScoreManager")]),
        obj("Backdrop", [comp("SpriteRenderer", sprite="bg_meadow_sky", order=-30,
                              size=[round(VIEW_WIDTH + 0.1, 2), SKY_ROWS / PPU])]),
        image("Logo", "logo", [0.5, 0.5], [0, 48], (120, 60)),
        label("Title", "Five Lanes", [0.5, 0.5], [0, -156], (640, 80), font=TITLE, color=INK),
    ]


TUTORIAL_ROWS = [
    # (name, children: (kind, x offset, lane))
    ("TutorialCoins", [("coin", 0.0, 0.0), ("coin", 0.5, 0.0), ("coin", 1.0, 0.0)]),
    ("TutorialRock", [("rock", 0.0, 0.0)]),
    ("TutorialRocksLow", [("rock", 0.0, 0.0), ("rock", 0.0, -0.5), ("coin", 0.0, 0.5)]),
    ("TutorialCoinsHigh", [("coin", 0.0, 1.0), ("coin", 0.5, 1.0), ("coin", 1.0, 1.0)]),
    ("TutorialWall", [("rock", 0.0, -1.0), ("rock", 0.0, -0.5), ("rock", 0.0, 0.0),
                      ("coin", 0.0, 0.5)]),
    ("TutorialZigzag", [("coin", 0.0, -0.5), ("coin", 0.5, 0.0), ("coin", 1.0, 0.5)]),
    ("TutorialRocksHigh", [("rock", 0.0, 0.5), ("rock", 0.0, 1.0), ("coin", 0.0, -0.5)]),
    ("TutorialSpike", [("spike", 0.0, 0.0), ("coin", 0.5, 0.0)]),
]


def tutorial_piece(name, parts):
    kids = []
    for i, (kind, dx, lane) in enumerate(parts):
        if kind == "coin":
            kids.append(obj("Coin%d" % i, [
                comp("SpriteRenderer", sprite="coin_gold", order=10),
                comp("CircleCollider", radius=0.12),
                comp("Coin", coinEffect="@PickupEffect", speedGrowth=1.5)],
                tag="CoinGold", position=[dx, lane, 0]))
        else:
            kids.append(obj("Hazard%d" % i, [
                comp("SpriteRenderer", sprite=kind, order=10),
                comp("BoxCollider", size=[0.3, 0.3]),
                comp("Enemy", effect="@HitEffect", speedGrowth=1.5)],
                tag="Enemy", position=[dx, lane, 0]))
    return obj(name, children=kids)


def finish_line():
    return obj("FinishLine", [
        comp("SpriteRenderer", sprite="finish_flag", order=10),
        comp("BoxCollider", size=[0.2, 2.4]),
        comp("Finish", finishEffect="@FinishEffect")])


def first():
    p, trail, images = player(3)
    pieces = ["@" + name for name, _ in TUTORIAL_ROWS] + ["@FinishLine"]
    return [
        run_camera("music_level"),
        p, trail,
        obj("Arrow", [comp("SpriteRenderer", sprite="arrow", order=30)], id="arrow",
            position=[-1.5, 0.6, 0]),
        obj("TutorialSpawner", [comp("SpawnerFirst", spawnObjects=pieces, player="#player",
                                     arrow="#arrow")], position=[3, 0, 0]),
        # A way out for a player who never reaches the finish.
        obj("TutorialTimeout", [comp("SceneFirst", timeOfScene=120)]),
        obj("Settings", [comp("AudioSettings", audioMixer="Master")]),
    ] + bounds("meadow") + wallet(0, THEME_TEXT["meadow"]) + images + [
        # In the strip under the lanes, on a panel over the ground.
        image("HintPanel", "panel", [0.5, 0], [0, 20], (1000 // 4, 64 // 4), pivot=[0.5, 0],
              children=[label("Hint", "Swipe up or down to change lanes", [0.5, 0.5], [0, 0],
                              (960, 48))]),
    ]


def level(n):
    row = level_row(n)
    final = n == len(LEVELS)
    theme = row.theme
    ink = THEME_TEXT[theme]
    p, trail, images = player(3, extra_children=[
        obj("ShieldVisual", [comp("SpriteRenderer", sprite="shield_bubble", order=16)],
            id="shieldVisual"),
        obj("ShieldCollider", [comp("CircleCollider", radius=0.35),
                               comp("AudioSource", group="sounds", clip="shield", loop=False)],
            id="shieldCollider", tag="Shield"),
    ])
    other = CURRENCIES.index(row.currency)
    gold = "@CoinGold" + ("Last" if final else "")
    coin_other = "@Coin" + row.currency + ("Last" if final else "")
    coins = [gold, coin_other, gold, coin_other, gold, gold]
    hazards = ["@" + h for h in row.hazards]
    enemy_interval = row.waves
    coin_interval = row.coins
    spawners = [
        obj("EnemySpawner", [comp("SpawnerEnemiesLast" if final else "SpawnerEnemies",
                                  enemies=hazards, timeDecrease=enemy_interval)],
            position=[3, 0, 0]),
        obj("CoinSpawner", [comp("SpawnerCoinLast" if final else "SpawnerCoins", coins=coins,
                                 timeDecrease=coin_interval)], position=[3.5, 0, 0]),
    ]
    if final:
        spawners.append(obj("EndSpawner", [comp("SpawnerLast", end="@EndMarker")],
                            position=[3, 0, 0]))

    # The pause and death screens: a panel with a title over two rows of large buttons,
    # clear of the banner's strip at the bottom.
    PANEL_BUTTON = (296, 96)

    def cell(col, row):
        return [-156 + 312 * col, 8 - 112 * row]

    pause_screen = obj("PauseScreen", [comp("Image", sprite="panel")], [
        label("Title", "Paused", [0.5, 0.5], [0, 128], (480, 80), font=TITLE),
        button("Play", "button", [0.5, 0.5], cell(0, 0), [CLICK, ("#pauseMenu", "PauseMenu.Play")],
               caption="Play", shortcut="Escape", icon="play", size=PANEL_BUTTON),
        button("Revive", "button_video", [0.5, 0.5], cell(1, 0),
               [CLICK, ("#pauseMenu", "PauseMenu.Revive")], id="revive", caption="+1 heart",
               icon="video", size=PANEL_BUTTON),
        button("Restart", "button", [0.5, 0.5], cell(0, 1), [
            CLICK, ("#pauseMenu", "PauseMenu.RestartOfHome2"), ("#death", "DeathMenu.Restart")],
            caption="Restart", icon="restart", size=PANEL_BUTTON),
        button("Home", "button", [0.5, 0.5], cell(1, 1), [
            CLICK, ("#pauseMenu", "PauseMenu.RestartOfHome2"), ("#death", "DeathMenu.Home")],
            caption="Menu", icon="home", size=PANEL_BUTTON),
    ], id="pauseScreen", active=False, rect=rect([0.5, 0.5], [0, 24], [680, 400]))

    death_screen = obj("DeathScreen", [
        comp("Image", sprite="panel"),
        comp("AudioSource", group="sounds", clip="death", playOnCreate=True),
        comp("DeathMenu", pauseButton="#pauseButton", shieldButton="#shieldButton",
             score="#deathScore", moneyScore="#deathAward", scoreLevel="Score%d" % n,
             MoneyManager="#wallet"),
        # The automatic restart's sign, read from the restart the death menu schedules.
        comp("RestartCountdown", deathMenu="#death", label="#restartIn",
             caption="Restarting in ")], [
        label("Title", "Game over", [0.5, 0.5], [0, 160], (480, 80), font=TITLE),
        label("ScoreCaption", "Score", [0.5, 0.5], [-100, 92], (200, 48), align="left"),
        label("Score", "0", [0.5, 0.5], [100, 92], (200, 48), id="deathScore", align="right"),
        image("AwardIcon", "coin_icon_gold", [0.5, 0.5], [-180, 40], (10, 10)),
        label("AwardCaption", "Gold", [0.5, 0.5], [-72, 40], (152, 48), align="left"),
        label("Award", "0", [0.5, 0.5], [100, 40], (200, 48), id="deathAward", align="right"),
        label("RestartIn", "", [0.5, 0.5], [0, -16], (520, 48), id="restartIn", color=CREAM),
        button("Restart", "button", [0.5, 0.5], [-156, -120], [CLICK, ("#death", "DeathMenu.Restart")],
               caption="Restart", shortcut="Return", icon="restart", size=PANEL_BUTTON),
        button("Home", "button", [0.5, 0.5], [156, -120], [CLICK, ("#death", "DeathMenu.Home")],
               caption="Menu", icon="home", size=PANEL_BUTTON),
    ], id="death", active=False, rect=rect([0.5, 0.5], [0, 24], [680, 456]))

    # The HUD: the strip above the lanes holds the hearts, the level, the score, the time
    # and the wallet; the strip below them the shield (left) and pause (right) buttons, in
    # the corners a thumb reaches, either side of the banner's place.
    hud = [
        label("Score", "0", [0.5, 1], [0, -4], (240, 48), id="scoreLabel", font=SCORE,
              pivot=[0.5, 1], color=ink),
        label("Timer", "0", [0.5, 1], [136, -4], (120, 48), id="timerLabel", pivot=[0, 1],
              align="left", color=ink),
        icon_button("PauseButton", "pause", [1, 0], [-16, 2], [CLICK, ("#pauseMenu", "PauseMenu.Pause")],
                    id="pauseButton", shortcut="Escape", pivot=[1, 0], press_on_focus_loss=True,
                    size=96),
        button("ShieldButton", "shield", [0, 0], [16, 2], [CLICK], size=(96, 96), id="shieldButton",
               shortcut="Space", pivot=[0, 0]),
        # The countdown takes the button's place: the button is gone while the shield lasts.
        label("ShieldTime", "", [0, 0], [16, 2], (96, 96), id="shieldLabel", font=TITLE,
              pivot=[0, 0], color=GROUND_TEXT[theme]),
    ]
    return [
        run_camera(row.music),
        # Looks up the shield's collider before the shield's own start step hides it.
        obj("PauseMenu", [comp("PauseMenu", pauseMenu="#pauseScreen", audioSourceMainCamera="#camera",
                               pauseButton="#pauseButton", shieldButton="#shieldButton",
                               reviveButton="#revive",
                               onReward=calls(("#pauseMenu", "AudioSource.Play"))),
                          comp("AudioSource", group="sounds", clip="ad_reward")], id="pauseMenu"),
        p, trail,
        obj("ShieldPower", [comp("Shield", shieldCollider="#shieldCollider", shield="#shieldVisual",
                                 shieldButton="#shieldButton", shieldWork="#shieldLabel",
                                 startTimeShield=SHIELD_BASE_TIME, nameShield=SHIELD_KEY)]),
    ] + spawners + bounds(theme) + wallet(other, ink) + [
        obj("RunClock", [comp("Score", score="#scoreLabel", scoreLevel="Score%d" % n),
                         comp("Timer", timer="#timerLabel")]),
        obj("DeathWatch", [comp("Ground", deathMenu="#death")]),
    ] + images + hud + [
        label("LevelName", row.title, [0, 1], [288, -4], (200, 48), align="left", pivot=[0, 1],
              color=ink),
        pause_screen, death_screen, clicker()]


# ---- the menu ---------------------------------------------------------------------------
# A phone's screen holds a few large things, so the menu is pages under a header, shown by
# the tabs at the bottom where a thumb rests: the levels, the character and trail shops,
# the shield and the coin gifts, the settings (and the question that Reset asks first).
# The header shows the chosen character, its hearts and shield; the wallet strip under it
# every balance. Positions are canvas pixels from the bottom left.
HEADER_Y = 660
WALLET_Y = 572
CONTENT_TOP, CONTENT_BOTTOM = 536, 120
TAB_Y = 60
HALF_LEFT, HALF_RIGHT = 320, 960  # centres of a page's two halves
PAGES = ["Levels", "Shop", "Shield", "Settings", "Confirm", "World"]
TABS = [("Levels", "play"), ("Shop", "shop"), ("Shield", "shield_0"), ("Settings", "options")]
# The level tiles: five a row, two rows a page of tiles. More levels than a page holds
# go on further pages of tiles, the last tile of a page leading on to the next and the
# first of the next leading back, each as large as a level's tile.
TILE_W, TILE_H = 232, 176
TILE_PITCH_X = 248
TILE_ROW_Y = [400, 208]  # centres of the rows
TILES_A_PAGE = 5 * len(TILE_ROW_Y)


def world_at(x, y):
    """The world point under canvas pixel (x, y) for the menu's camera."""
    return [round((x - 640) / 300, 4), round((y - 360) / 300, 4), 0]


def tile_centre(slot):
    """Where the tile in `slot` (0 to TILES_A_PAGE - 1) of a page of tiles stands."""
    return [640 + (slot % 5 - 2) * TILE_PITCH_X, TILE_ROW_Y[slot // 5]]


def tile_pages():
    """The levels of each page of tiles, in order: every level on one page while they fit,
    else as many a page as leaves room for the tiles that lead back and on."""
    count = len(LEVELS)
    if count <= TILES_A_PAGE:
        return [list(level_numbers())]
    pages, first = [], 1
    while first <= count:
        room = TILES_A_PAGE - (1 if pages else 0)
        if count - first + 1 > room:
            room -= 1
        pages.append(list(range(first, min(first + room, count + 1))))
        first += room
    return pages


def tile_page_of(n):
    """The page of tiles (from 0) that holds level n, and its slot there."""
    for page, levels in enumerate(tile_pages()):
        if n in levels:
            return page, levels.index(n) + (1 if page else 0)
    sys.exit("make-scenes: no tile for level %d" % n)


def level_entry_path(n):
    """Where level n's entry stands in the menu scene, as the shared templates find it."""
    if len(tile_pages()) == 1:
        return "Levels/Level%dEntry" % n
    return "Levels/Tiles%d/Level%dEntry" % (tile_page_of(n)[0] + 1, n)


def coin_price(name, currency, price, pos, id=None, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    """A price as the player reads it: the coin of its currency and the amount."""
    return obj(name, [], [
        image("Coin", "coin_icon_" + currency.lower(), [0, 0.5], [0, 0], (10, 10), pivot=[0, 0.5]),
        label("Amount", str(price), [0, 0.5], [48, 0], (96, 48), id=id, align="left",
              pivot=[0, 0.5])],
        rect=rect(list(anchor), list(pos), [144, 48], list(pivot)))


def price_button(name, sprite, on_click, verb, price, currency, id, pos, size, anchor=(0.5, 0.5),
                 pivot=None, price_id=None):
    """A button that says what it does and what it costs: "Buy" and the coin with the price
    side by side about its middle (the price alone when there is no verb)."""
    w, h = size
    if verb is None:
        kids = [coin_price("Price", currency, price, [w // 2 + 24, 0], id=price_id,
                           anchor=(0, 0.5))]
    else:
        kids = [obj("Caption", [text_comp(verb, TEXT, align="right")],
                    rect=rect([0, 0.5], [16, 0], [w // 2 - 24, h], [0, 0.5])),
                coin_price("Price", currency, price, [w // 2 + 8, 0], id=price_id,
                           anchor=(0, 0.5), pivot=(0, 0.5))]
    return obj(name, [comp("Image", sprite=sprite), button_comp(on_click)], kids, id=id,
               rect=rect(list(anchor), list(pos), list(size), pivot))


SHOP_BUTTON = (336, 96)
SHOP_BALANCE_DY = -96   # the balance row, under the item
SHOP_BUTTON_DY = -192   # the buttons, under the balance


def shop_entry_buttons(prefix, entry_id, component, currency=None, price=0, buy=True):
    """Buttons of one shop entry, hung below its item (positions relative to the item)."""
    kids = []
    if buy:
        kids += [
            price_button("Buy", "button_buy", [CLICK, ("#" + entry_id, component + ".Buy")], "Buy",
                         price, currency, prefix + "Buy", [0, SHOP_BUTTON_DY], SHOP_BUTTON),
            price_button("DeBuy", "button_nobuy", [CLICK], "Need", price, currency,
                         prefix + "DeBuy", [0, SHOP_BUTTON_DY], SHOP_BUTTON),
            # The balance of the currency the item costs, which the entry keeps up to date.
            label("Have", "You have", [0.5, 0.5], [-88, SHOP_BALANCE_DY], (176, 48), align="right",
                  color=CREAM),
            image("MoneyIcon", "coin_icon_" + currency.lower(), [0.5, 0.5], [28, SHOP_BALANCE_DY],
                  (10, 10)),
            label("Money", "0", [0.5, 0.5], [116, SHOP_BALANCE_DY], (120, 48), id=prefix + "Money",
                  align="left"),
        ]
    # The entry shows `chooseActive` while its item is owned (a click chooses it) and
    # `choose` once it is chosen (a marker that does nothing).
    kids += [
        button("ChooseActive", "button", [0.5, 0.5], [0, SHOP_BUTTON_DY],
               [CLICK, ("#" + entry_id, component + ".ChooseActive")], id=prefix + "ChooseActive",
               caption="Choose", size=SHOP_BUTTON),
        button("Choose", "button_chosen", [0.5, 0.5], [0, SHOP_BUTTON_DY], [CLICK],
               id=prefix + "Choose", caption="Chosen", size=SHOP_BUTTON, caption_color=INK),
    ]
    return kids


SHOP_ITEM_Y = 416
CHARACTER_SPOT = world_at(HALF_LEFT, SHOP_ITEM_Y)
TRAIL_SPOT = world_at(HALF_RIGHT, SHOP_ITEM_Y)
OFF_SCREEN = [0, -20, 0]


def character_carousel():
    items = []
    for i, c in enumerate(CHARACTERS):
        number = CHARACTER_NUMBER[c]
        entry_id = "shop" + c
        prefix = "shop" + c
        if c == "Snail":
            entry = obj("Entry", [comp("AudioSource", group="sounds"),
                                  comp("ShopManagerSnail", ChoosePlayer="OwnSnail",
                                       choose="#%sChoose" % prefix,
                                       chooseActive="#%sChooseActive" % prefix,
                                       audioSource="#" + entry_id, chooseSound="choose",
                                       numOfCharacter=number)],
                        shop_entry_buttons(prefix, entry_id, "ShopManagerSnail", buy=False),
                        id=entry_id)
        else:
            currency = CURRENCIES[number]
            entry = obj("Entry", [comp("AudioSource", group="sounds"),
                                  comp("ShopManager", moneyText="#%sMoney" % prefix,
                                       MoneyName="Money" + currency, ChoosePlayer="Own" + c,
                                       price=20 * number, buy="#%sBuy" % prefix,
                                       deBuy="#%sDeBuy" % prefix, choose="#%sChoose" % prefix,
                                       chooseActive="#%sChooseActive" % prefix,
                                       audioSource="#" + entry_id, buySound="buy",
                                       chooseSound="choose", numOfCharacter=number)],
                        shop_entry_buttons(prefix, entry_id, "ShopManager", currency,
                                           20 * number), id=entry_id)
        # Snail starts at the centre, every other item at the off-screen spot.
        pos = CHARACTER_SPOT if c == "Snail" else OFF_SCREEN
        items.append(obj(c, [comp("SpriteRenderer", sprite="char_" + c.lower(), order=15,
                                   enabled=(c == "Snail"))], [entry],
                         id="car" + c, position=pos))
    refs = {c: "#car" + c for c in CHARACTERS}
    return obj("CharacterShop", [comp("SelectionScript", **refs)], items, id="characterShop",
               position=[0, 0, 0])


def trail_carousel():
    items = []
    for i, t in enumerate(TRAILS):
        number = 10 if i == 0 else i
        entry_id = "shop" + t
        prefix = "shop" + t
        if i == 0:
            entry = obj("Entry", [comp("AudioSource", group="sounds"),
                                  comp("TrailManagerFirst", ChooseTrail="OwnTrail1",
                                       choose="#%sChoose" % prefix,
                                       chooseActive="#%sChooseActive" % prefix,
                                       audioSource="#" + entry_id, chooseSound="choose",
                                       numOfTrail=number)],
                        shop_entry_buttons(prefix, entry_id, "TrailManagerFirst", buy=False),
                        id=entry_id)
        else:
            entry = obj("Entry", [comp("AudioSource", group="sounds"),
                                  comp("TrailManager", moneyText="#%sMoney" % prefix,
                                       ChooseTrail="Own" + t, price=15 * number,
                                       buy="#%sBuy" % prefix, deBuy="#%sDeBuy" % prefix,
                                       choose="#%sChoose" % prefix,
                                       chooseActive="#%sChooseActive" % prefix,
                                       audioSource="#" + entry_id, buySound="buy",
                                       chooseSound="choose", numOfTrail=number)],
                        shop_entry_buttons(prefix, entry_id, "TrailManager", "Gold", 15 * number),
                        id=entry_id)
        # The trail carousel only moves its items, so every one draws: the one at the
        # centre is seen, the others wait out of view.
        pos = TRAIL_SPOT if i == 0 else OFF_SCREEN
        items.append(obj(t, [comp("SpriteRenderer", sprite="trail_%d" % (i + 1), order=15)],
                         [entry], id="tc" + t, position=pos))
    refs = {t: "#tc" + t for t in TRAILS}
    return obj("TrailShop", [comp("SelectionTrail", **refs)], items, id="trailShop", active=True)


def half_frame(name, centre_x, caption, icon=None):
    """The frame of one half of a page, with its caption at the top."""
    kids = [image(name + "Frame", "frame", [0, 0], [centre_x, (CONTENT_TOP + CONTENT_BOTTOM) // 2 + 4],
                  (600 // 4, 424 // 4)),
            label(name + "Caption", caption, [0, 0], [centre_x, CONTENT_TOP - 32], (400, 48),
                  color=CREAM)]
    if icon:
        kids.append(image(name + "Icon", icon, [0, 0], [centre_x - 236, CONTENT_TOP - 36], (16, 16)))
    return kids


def levels_page():
    def tile_entry(n):
        eid = "level%d" % n
        currency = level_row(n - 1).currency
        price = level_row(n).price
        half = [TILE_W, TILE_H // 2]
        return obj("Level%dEntry" % n, [
            comp("LevelManager", buy="#%sBuy" % eid, deBuy="#%sDeBuy" % eid,
                 close="#%sClose" % eid, open="#%sOpen" % eid, MoneyName="Money" + currency,
                 ChooseLevel="OpenLevel%d" % n, price=price)], [
            open_tile("Open", n, [CLICK, ("#mainMenu", "MainMenu.Level%d" % n)], id=eid + "Open"),
            # Locked: the tile's top half, then the price that unlocks it.
            button("Close", "button_locked", [0.5, 1], [0, 0], [], size=half, id=eid + "Close",
                   caption=level_row(n).title, pivot=[0.5, 1], caption_inset=56,
                   extra=[image("Lock", "lock", [0, 0.5], [16, 0], (10, 10), pivot=[0, 0.5])]),
            price_button("Buy", "button_buy",
                         [CLICK, ("#" + eid, "LevelManager.Buy"), ("#" + eid, "LevelManager.Back"),
                          ("#unlockSound", "AudioSource.Play")],
                         None, price, currency, eid + "Buy", [0, 0], half, anchor=(0.5, 0),
                         pivot=[0.5, 0]),
            price_button("DeBuy", "button_nobuy", [], None, price, currency, eid + "DeBuy", [0, 0],
                         half, anchor=(0.5, 0), pivot=[0.5, 0]),
        ], id=eid, rect=rect([0, 0], tile_centre(tile_page_of(n)[1]), [TILE_W, TILE_H]))

    def open_tile(name, n, on_click, id=None):
        """An open level: the whole tile plays it; its best score reads at the bottom."""
        return obj(name, [comp("Image", sprite="button_level"), button_comp(on_click)], [
            label("Caption", level_row(n).title, [0.5, 1], [0, -20], (TILE_W - 16, 48),
                  pivot=[0.5, 1]),
            label("BestCaption", "Best", [0.5, 0], [-52, 28], (96, 40), align="left",
                  pivot=[0.5, 0], color=CREAM),
            label("Best", "0", [0.5, 0], [52, 28], (112, 40), id="best%d" % n, align="right",
                  pivot=[0.5, 0]),
        ], id=id, rect=rect([0.5, 0.5], [0, 0], [TILE_W, TILE_H]))

    def turn_tile(name, caption, icon, slot, to_page):
        """The tile that shows another page of tiles."""
        return button(name, "button", [0, 0], tile_centre(slot),
                      [CLICK, ("#levelTiles", "MenuPages.Show", to_page)],
                      size=(TILE_W, TILE_H), caption=caption, icon=icon)

    def tile(n):
        if n > 1:
            return tile_entry(n)
        level1 = open_tile("Level1", 1, [CLICK, ("#mainMenu", "MainMenu.Level1")])
        level1["rect"] = rect([0, 0], tile_centre(0), [TILE_W, TILE_H])
        return level1

    heading = [
        label("Caption", "Levels", [0, 0], [32, CONTENT_TOP - 24], (400, 48), align="left",
              pivot=[0, 0.5], color=CREAM),
        image("Ending", "trophy", [0, 0], [760, CONTENT_TOP - 24], (16, 16), id="ending",
              active=False, pivot=[0, 0.5], children=[
                  label("Text", "You finished Five Lanes!", [1, 0.5], [16, 0], (420, 48),
                        font=FINE, align="left", pivot=[0, 0.5], color=CREAM)]),
    ]
    pages = tile_pages()
    if len(pages) == 1:
        return obj("Levels", children=heading + [tile(n) for n in pages[0]], id="levelsPage")
    groups = []
    for i, levels in enumerate(pages):
        kids = [tile(n) for n in levels]
        if i > 0:
            kids.insert(0, turn_tile("PreviousTiles", "Back", "arrow_left", 0, i - 1))
        if i + 1 < len(pages):
            kids.append(turn_tile("NextTiles", "More", "arrow_right", TILES_A_PAGE - 1, i + 1))
        groups.append(obj("Tiles%d" % (i + 1), children=kids, id="levelTiles%d" % (i + 1)))
    # Last, so every page of tiles has started (its entries read the store) before it
    # hides all but the first.
    pager = obj("TilePages", [comp("MenuPages", pages=["#levelTiles%d" % (i + 1)
                                                       for i in range(len(pages))],
                                   tabs=[], tabSprite="button", currentTabSprite="button")],
                id="levelTiles")
    return obj("Levels", children=heading + groups + [pager], id="levelsPage")


def shop_page():
    return obj("Shop", children=half_frame("Characters", HALF_LEFT, "Characters", "shop") + [
        character_carousel(),
        icon_button("PreviousCharacter", "arrow_left", [0, 0], [HALF_LEFT - 208, SHOP_ITEM_Y],
                    [CLICK, ("#characterShop", "SelectionScript.PreviousCharacter")]),
        icon_button("NextCharacter", "arrow_right", [0, 0], [HALF_LEFT + 208, SHOP_ITEM_Y],
                    [CLICK, ("#characterShop", "SelectionScript.NextCharacter")]),
    ] + half_frame("Trails", HALF_RIGHT, "Trails") + [
        trail_carousel(),
        icon_button("PreviousTrail", "arrow_left", [0, 0], [HALF_RIGHT - 208, SHOP_ITEM_Y],
                    [CLICK, ("#trailShop", "SelectionTrail.PreviousTrail")]),
        icon_button("NextTrail", "arrow_right", [0, 0], [HALF_RIGHT + 208, SHOP_ITEM_Y],
                    [CLICK, ("#trailShop", "SelectionTrail.NextTrail")]),
    ], id="shopPage")


def shield_page():
    icon_x, icon_y = HALF_LEFT - 120, 392
    shield_icons = [image("Shield%d" % i, "shield_%d" % i, [0, 0], [icon_x, icon_y], (24, 24),
                          id="shopShield%d" % i, active=(i == 0)) for i in range(7)]
    shield_shop = obj("ShieldShop", [
        comp("AudioSource", group="sounds"),
        comp("SelectShield", buyShield="#shieldBuy", deBuyShield="#shieldDeBuy",
             shieldPrice="#shieldPrice", deShieldPrice="#shieldDePrice", shieldTime="#shieldTime",
             startShieldTime=SHIELD_BASE_TIME, nameShield=SHIELD_KEY, audioSource="#shieldShop",
             buySound="buy", **{"shield%d" % i: "#shopShield%d" % i for i in range(7)})],
        shield_icons + [
            label("TimeCaption", "Lasts", [0, 0], [HALF_LEFT + 100, icon_y + 40], (200, 48),
                  color=CREAM),
            label("Time", "0", [0, 0], [HALF_LEFT + 44, icon_y - 16], (128, 56), id="shieldTime",
                  font=SCORE, align="right"),
            label("Seconds", "s", [0, 0], [HALF_LEFT + 136, icon_y - 16], (48, 56), align="left"),
            price_button("Buy", "button_buy", [CLICK, ("#shieldShop", "SelectShield.LevelUp")],
                         "Upgrade", 0, "Gold", "shieldBuy", [HALF_LEFT, 216], (440, 96),
                         anchor=(0, 0), price_id="shieldPrice"),
            price_button("DeBuy", "button_nobuy", [CLICK], "Upgrade", 0, "Gold", "shieldDeBuy",
                         [HALF_LEFT, 216], (440, 96), anchor=(0, 0), price_id="shieldDePrice"),
        ], id="shieldShop")

    def grant(name, amount, y):
        return button(name, "button_buy", [0, 0], [HALF_RIGHT, y],
                      [CLICK, ("#donate", "DonateShop.Buy%d" % amount)],
                      caption="+%d of each coin" % amount, size=(480, 96))

    donate = obj("Donate", [comp("DonateShop", audioSource1="#donate1", audioSource2="#donate2",
                                 audioSource3="#donate3", buySound="buy")], [
        obj("Source1", [comp("AudioSource", group="sounds")], id="donate1"),
        obj("Source2", [comp("AudioSource", group="sounds")], id="donate2"),
        obj("Source3", [comp("AudioSource", group="sounds")], id="donate3"),
        grant("Buy10", 10, 408), grant("Buy50", 50, 296), grant("Buy100", 100, 184),
    ], id="donate")
    return obj("Shield", children=half_frame("Shield", HALF_LEFT, "Shield") + [shield_shop] +
               half_frame("Gifts", HALF_RIGHT, "Coin gifts") + [donate], id="shieldPage")


def settings_page():
    track_w = 464

    def slider(name, id, op, y):
        # The hit area is the row's height; the track is drawn thin inside it.
        return obj(name, [comp("Slider", minValue=-80, maxValue=0, value=0, handle="slider_knob",
                               onValueChanged=calls(("#settings", op)))], [
            image("Track", "slider", [0.5, 0.5], [0, 0], (track_w // 4, 8))],
            id=id, rect=rect([0, 0], [560, y], [track_w + 88, 88], [0.5, 0.5]))

    settings = obj("Audio", [comp("AudioSettings", audioMixer="Master", musicSlider="#musicSlider",
                                     soundsSlider="#soundsSlider")], [
        image("MusicIcon", "music", [0, 0], [136, 448], (16, 16)),
        slider("MusicSlider", "musicSlider", "AudioSettings.SetVolumeMusic", 448),
        image("SoundsIcon", "sounds", [0, 0], [136, 336], (16, 16)),
        slider("SoundsSlider", "soundsSlider", "AudioSettings.SetVolumeSounds", 336),
    ], id="settings")
    return obj("Settings", children=[
        label("Caption", "Settings", [0, 0], [32, CONTENT_TOP - 24], (400, 48), align="left",
              pivot=[0, 0.5], color=CREAM),
        settings,
        button("Options", "button", [0, 0], [1064, 448], None, caption="Controls", icon="options",
               size=(336, 96), host_request="options"),
        button("InstagramButton", "button", [0, 0], [1064, 336],
               [CLICK, ("#link", "Instagram.OpenURL", INSTAGRAM_URL)], caption="Follow us",
               icon="link", size=(336, 96)),
        # Reset erases every bit of progress: it only asks (the Confirm page), and stands at
        # the far side of the page from Quit.
        button("Reset", "button_nobuy", [0, 0], [200, 192], [CLICK, ("#pages", "MenuPages.Show", 4)],
               caption="Reset", icon="restart", size=(304, 96)),
        needs_host(button("Quit", "button", [0, 0], [1080, 192],
                          [CLICK, ("#mainMenu", "MainMenu.QuitGame")], caption="Quit",
                          shortcut="Q", size=(304, 96)), "quit"),
    ], id="settingsPage")


def confirm_page():
    return obj("Confirm", children=[
        image("Panel", "panel", [0.5, 0], [0, 144], (720 // 4, 384 // 4), pivot=[0.5, 0]),
        label("Question", "Erase all progress?", [0.5, 0], [0, 440], (640, 72), font=SCORE),
        label("Detail", "Coins, levels, characters and best scores", [0.5, 0], [0, 376],
              (640, 48), font=FINE, color=CREAM),
        button("Yes", "button_nobuy", [0.5, 0], [-168, 240],
               [CLICK, ("#shieldShop", "SelectShield.ResetPrefs"), ("#pages", "MenuPages.Show", 3)],
               caption="Yes, erase", size=(288, 96)),
        button("No", "button", [0.5, 0], [168, 240], [CLICK, ("#pages", "MenuPages.Show", 3)],
               caption="No", shortcut="Escape", size=(288, 96)),
    ], id="confirmPage")


# The world boards, where a boards server is configured (the host offers "boards"): the
# header's World button opens a page of the best runs in the world beside this phone's own
# best, and the day's challenge. Without a server the button hides itself and the page is
# never shown, so the menu is as it always was.
WORLD_PAGE = 5
WORLD_ROWS = 10
WORLD_ROW_TOP, WORLD_ROW_PITCH = 448, 32


def world_button():
    return needs_host(button("WorldButton", "button", [0, 0], [936, HEADER_Y],
                             [CLICK, ("#pages", "MenuPages.Show", WORLD_PAGE),
                              ("#worldBoard", "WorldBoardView.Refresh")],
                             caption="World", size=(176, 96), id="worldButton"), "boards")


def world_page():
    def row(i):
        y = WORLD_ROW_TOP - WORLD_ROW_PITCH * i
        return [label("Rank%d" % (i + 1), "", [0, 0], [HALF_RIGHT - 236, y], (72, 36),
                      id="worldRank%d" % (i + 1), font=FINE, align="right", color=CREAM),
                label("Name%d" % (i + 1), "", [0, 0], [HALF_RIGHT - 24, y], (304, 36),
                      id="worldName%d" % (i + 1), font=FINE, align="left"),
                label("Score%d" % (i + 1), "", [0, 0], [HALF_RIGHT + 212, y], (120, 36),
                      id="worldScore%d" % (i + 1), font=FINE, align="right")]

    rows = [part for i in range(WORLD_ROWS) for part in row(i)]
    n = range(1, WORLD_ROWS + 1)
    view = obj("Board", [comp("WorldBoardView", title="#worldTitle", status="#worldStatus",
                              ranks=["#worldRank%d" % i for i in n],
                              names=["#worldName%d" % i for i in n],
                              scores=["#worldScore%d" % i for i in n],
                              localBest="#worldLocalBest", playerRank="#worldPlayerRank",
                              mineColor="#ffd447")],
               [label("Title", "Level 1", [0, 0], [HALF_LEFT, 440], (304, 56), id="worldTitle"),
                icon_button("Previous", "arrow_left", [0, 0], [HALF_LEFT - 208, 440],
                            [CLICK, ("#worldBoard", "WorldBoardView.Previous")]),
                icon_button("Next", "arrow_right", [0, 0], [HALF_LEFT + 208, 440],
                            [CLICK, ("#worldBoard", "WorldBoardView.Next")]),
                label("BestCaption", "Your best", [0, 0], [HALF_LEFT - 56, 336], (320, 48),
                      align="left", color=CREAM),
                label("Best", "0", [0, 0], [HALF_LEFT + 164, 336], (120, 48), align="right",
                      id="worldLocalBest"),
                label("RankCaption", "World rank", [0, 0], [HALF_LEFT - 56, 280], (320, 48),
                      align="left", color=CREAM),
                label("Rank", "-", [0, 0], [HALF_LEFT + 164, 280], (120, 48), align="right",
                      id="worldPlayerRank"),
                ] + rows, id="worldBoard")
    daily = button("Daily", "button_buy", [0, 0], [HALF_LEFT, 184],
                   [CLICK, ("#daily", "DailyChallengeEntry.Play")], caption="Daily: waiting",
                   size=(480, 96), id="daily", icon="play")
    daily["components"].append(comp("DailyChallengeEntry", caption="#dailyCaption",
                                    button="#daily"))
    daily["children"][-1]["id"] = "dailyCaption"
    # The right half's caption says what its rows are: the top ten, or why there are none.
    top = half_frame("Top", HALF_RIGHT, "Top ten")
    top[1]["id"] = "worldStatus"
    top[1]["rect"]["size"] = [560, 48]
    return obj("World", children=half_frame("Mine", HALF_LEFT, "World boards") + top +
               [view, daily], id="worldPage")


def tabs():
    out = []
    for i, (name, icon) in enumerate(TABS):
        out.append(button(name + "Tab", "button", [0, 0], [160 + 320 * i, TAB_Y],
                          [CLICK, ("#pages", "MenuPages.Show", i)], id="tab%d" % i, caption=name,
                          icon=icon if icon in ("play", "shop", "options") else None,
                          size=(304, 96)))
    return out


def header():
    menu_display, menu_chars = character_display("menuChar", "SeleciotMainMenu")
    heart_images = [image("Heart%d" % (i + 1), "heart_full", [0, 0], [548 + 56 * i, HEADER_Y],
                          (12, 12), id="menuHeart%d" % (i + 1), pivot=[0, 0.5]) for i in range(3)]
    level_icons = [image("Shield%d" % i, "shield_%d" % i, [0, 0], [736, HEADER_Y], (24, 24),
                         id="levelShield%d" % i, active=(i == 0), pivot=[0, 0.5])
                   for i in range(7)]
    return [
        label("Title", "Five Lanes", [0, 1], [24, -16], (420, 88), font=TITLE, align="left",
              pivot=[0, 1], color=CREAM),
        obj("CharacterDisplay", [menu_display], menu_chars, position=world_at(480, HEADER_Y)),
        obj("Hearts", [comp("PlayerMenu", health=3, numOfHearts=3,
                            hearts=["#menuHeart%d" % (i + 1) for i in range(3)],
                            fullHearts="heart_full", emptyHearts="heart_empty")], heart_images),
        obj("ShieldLevel", [comp("ShieldManager", nameShield=SHIELD_KEY,
                                 **{"shield%d" % i: "#levelShield%d" % i for i in range(7)})],
            level_icons),
        image("NoConnection", "no_connection", [0, 0], [1224, HEADER_Y + 8], (16, 16),
              id="noConnection", active=False, children=[
                  label("Text", "No connection", [1, 0], [8, -4], (280, 32), font=FINE,
                        align="right", pivot=[1, 1])]),
    ]


def wallet_strip():
    """Every balance, gold first, in the game's currency order."""
    slot = 124
    kids = []
    for i, c in enumerate(CURRENCIES):
        x = 640 + (i - 4.5) * slot
        kids.append(image(c + "Icon", "coin_icon_" + c.lower(), [0, 0], [x - 36, WALLET_Y], (10, 10)))
        kids.append(label(c, "0", [0, 0], [x + 36, WALLET_Y], (88, 40), id="wallet" + c,
                          font=FINE, align="left"))
    return obj("WalletStrip", [comp("WalletStrip", amounts=["#wallet" + c for c in CURRENCIES])],
               [image("Strip", "panel", [0, 0], [640, WALLET_Y], (1248 // 4, 56 // 4))] + kids)


def menu():
    board = obj("Board", [comp("MainScore", end="#ending",
                               **{"Score%d" % n: "#best%d" % n for n in level_numbers()})],
                id="board")
    return [
        camera("music_menu"),
        obj("Backdrop", [comp("SpriteRenderer", sprite="bg_menu_sky", order=-30,
                              size=[round(VIEW_WIDTH + 0.1, 2), SKY_ROWS / PPU])]),
        obj("MainMenu", [comp("MainMenu")], id="mainMenu"),
    ] + header() + [world_button()] + [
        wallet_strip(),
        levels_page(), shop_page(), shield_page(), settings_page(), confirm_page(), world_page(),
        board,
        obj("Connectivity", [comp("WiFi", checkWiFi="#noConnection")]),
        obj("Link", [comp("Instagram")], id="link"),
        obj("UnlockSound", [comp("AudioSource", group="sounds", clip="unlock")], id="unlockSound"),
    ] + tabs() + [
        clicker(),
        # Last, so every page's entries and shops have started before it hides all but one.
        obj("Pages", [comp("MenuPages", pages=["#" + p.lower() + "Page" for p in PAGES],
                           tabs=["#tab%d" % i for i in range(len(TABS))], tabSprite="button",
                           currentTabSprite="button_level")], id="pages"),
    ]


# ---- shared parts as templates ------------------------------------------------------------
# The levels repeat their pause and death screens, player, trail and hearts, and the menu
# its shop and level entries. Each such part is written once as a template and named by
# instances whose "set" holds only what differs, so the files stay small; the objects a
# scene builds are exactly those the written-out parts would build.

MISSING = object()
# An object's keys a template instance can change at its root (children it may append).
ROOT_KEYS = ("name", "tag", "active", "position", "rect")
OBJECT_DEFAULTS = {"tag": "Untagged", "active": True, "position": [0, 0, 0]}


def _join(path, name):
    return path + "/" + name if path else name


def _ids(o, keep_children, path="", out=None):
    """id -> child path of every object in the part of `o` a template takes."""
    out = {} if out is None else out
    if "id" in o:
        out[o["id"]] = path
    kids = o.get("children", [])
    for k in kids[:keep_children] if keep_children is not None else kids:
        _ids(k, None, _join(path, k["name"]), out)
    return out


def _canon(v, ids):
    """A value with references to the part's own objects replaced by their paths."""
    if isinstance(v, str) and v.startswith("#"):
        return ("in", ids[v[1:]]) if v[1:] in ids else ("out", v)
    if isinstance(v, list):
        return [_canon(x, ids) for x in v]
    if isinstance(v, dict):
        return {k: _canon(x, ids) for k, x in v.items()}
    return v


def _outward(c):
    if isinstance(c, tuple):
        return c[0] == "out"
    if isinstance(c, list):
        return any(_outward(x) for x in c)
    if isinstance(c, dict):
        return any(_outward(x) for x in c.values())
    return False


def factor(tname, parts):
    """The template of `parts` (objects of one shape, each a full part of some scene) and,
    for each part, the instance that builds it. A value that names an object outside the
    part is left empty in the template and set by every instance."""
    keep = min(len(p.get("children", [])) for p in parts)
    idmaps = [_ids(p, keep) for p in parts]
    sets = [{} for _ in parts]

    def build(nodes, path, root):
        base = nodes[0]
        t = {}
        if "id" in base:
            t["id"] = base["id"]
        for key in ROOT_KEYS:
            if key in base:
                t[key] = base[key]
            if not root:
                for n in nodes:
                    if n.get(key, MISSING) != base.get(key, MISSING):
                        sys.exit("make-scenes: %s: %s differs at %s" % (tname, key, path))
        comps = []
        for ci, bc in enumerate(base.get("components", [])):
            cs = [n["components"][ci] for n in nodes]
            if any(c["type"] != bc["type"] for c in cs):
                sys.exit("make-scenes: %s: components differ at %s" % (tname, path))
            tc = {"type": bc["type"]}
            keys = list(bc) + [k for c in cs for k in c if k not in bc]
            for key in dict.fromkeys(keys):
                if key == "type":
                    continue
                vals = [c.get(key, True if key == "enabled" else MISSING) for c in cs]
                if any(v is MISSING for v in vals):
                    sys.exit("make-scenes: %s: %s.%s not set everywhere at %s"
                             % (tname, bc["type"], key, path))
                # A colour ("#rrggbb") is a value, not a reference to an object.
                canon = [v if key == "color" else _canon(v, m) for v, m in zip(vals, idmaps)]
                outward = any(_outward(c) for c in canon)
                # Empty till an instance sets it: no list, or no object.
                tc[key] = ([] if isinstance(vals[0], list) else None) if outward else vals[0]
                for j, (v, c) in enumerate(zip(vals, canon)):
                    if outward or c != canon[0]:
                        if sum(1 for x in base["components"] if x["type"] == bc["type"]) > 1:
                            sys.exit("make-scenes: %s: two %s at %s" % (tname, bc["type"], path))
                        sets[j].setdefault(_join(path, bc["type"]), {})[key] = v
            comps.append(tc)
        if comps:
            t["components"] = comps
        kids = base.get("children", [])
        count = keep if root else len(kids)
        if any(len(n.get("children", [])) != len(kids) for n in nodes) and not root:
            sys.exit("make-scenes: %s: children differ at %s" % (tname, path))
        children = []
        for i in range(count):
            kn = [n["children"][i] for n in nodes]
            children.append(build(kn, _join(path, kn[0]["name"]), False))
        if children:
            t["children"] = children
        return t

    template = build(parts, "", True)
    instances = []
    for j, p in enumerate(parts):
        inst = {}
        if "id" in p:
            inst["id"] = p["id"]
        inst["instance"] = "@" + tname
        for key in ROOT_KEYS:
            mine = p.get(key, OBJECT_DEFAULTS.get(key, MISSING))
            theirs = template.get(key, OBJECT_DEFAULTS.get(key, MISSING))
            if key == "rect" and mine != theirs:
                if any(k not in mine for k in theirs):
                    sys.exit("make-scenes: %s: rect keys differ" % tname)
                inst["rect"] = {k: v for k, v in mine.items() if theirs.get(k) != v}
            elif mine != theirs and mine is not MISSING:
                inst[key] = mine
        if sets[j]:
            inst["set"] = sets[j]
        extra = p.get("children", [])[keep:]
        if extra:
            inst["children"] = extra
        # Which of the part's own ids the scene still names is known once the scene is
        # whole (see expose()).
        inst["_ids"] = {i: path for i, path in idmaps[j].items() if path}
        instances.append(inst)
    return template, instances


def _scene_refs(value, out):
    """"#id"s a scene's own scope names: everything but what templates hold."""
    if isinstance(value, str) and value.startswith("#"):
        out.add(value[1:])
    elif isinstance(value, list):
        for x in value:
            _scene_refs(x, out)
    elif isinstance(value, dict):
        for k, x in value.items():
            if k != "_ids":
                _scene_refs(x, out)


def expose(objects):
    """Gives scene ids to the objects of instances that the scene's own values name."""
    named = set()
    _scene_refs(objects, named)

    def visit(o):
        if "_ids" in o:
            ids = {path: i for i, path in sorted(o.pop("_ids").items(), key=lambda x: x[1])
                   if i in named}
            if ids:
                o["ids"] = ids
        for k in o.get("children", []):
            visit(k)

    for o in objects:
        visit(o)
    return objects


def _find(objects, path):
    """The list holding the object at `path` (names joined by "/") and its index."""
    head, _, rest = path.partition("/")
    for i, o in enumerate(objects):
        if o.get("name") == head:
            return (objects, i) if not rest else _find(o.get("children", []), rest)
    sys.exit("make-scenes: no object %s" % path)


def share(scenes, tname, where):
    """Replaces the parts at `where` ((scene, path) pairs) with instances of one template."""
    spots = [_find(scenes[scene], path) for scene, path in where]
    template, instances = factor(tname, [lst[i] for lst, i in spots])
    for (lst, i), inst in zip(spots, instances):
        lst[i] = inst
    return template


def write(rel, data, compact=False, root=ROOT):
    """Scenes and templates go out compact (they ship to phones), one object of a scene's
    list per line so that a diff still shows which object changed."""
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    dense = dict(separators=(",", ":"))
    with open(path, "w") as f:
        if "objects" in data:
            f.write('{"objects":[\n' + ",\n".join(json.dumps(o, **dense) for o in data["objects"])
                    + "\n]}")
        else:
            json.dump(data, f, **dense)
        f.write("\n")


def main(argv):
    levels = [level_scene(n) for n in level_numbers()]
    scenes = ["Splash", "First", "Menu"] + levels
    made = {"Splash": splash(), "First": first(), "Menu": menu()}
    for n in level_numbers():
        made[level_scene(n)] = level(n)
    if len(argv) == 3 and argv[1] == "--written-out":
        write_level_count(check_only=True)
        write("build.json", {"scenes": scenes}, root=argv[2])
        for name in scenes:
            write("scenes/%s.json" % name, {"objects": made[name]}, root=argv[2])
        return 0
    if len(argv) != 1:
        sys.exit(__doc__)
    write("build.json", {"scenes": scenes}, compact=True)
    write_level_count()
    runs = ["First"] + levels
    shared = {
        "Player": [(s, "Player") for s in runs],
        "Trail": [(s, "Trail") for s in runs],
        "Heart": [(s, "Heart%d" % i) for s in runs for i in range(1, 6)],
        "PauseScreen": [(s, "PauseScreen") for s in levels],
        "DeathScreen": [(s, "DeathScreen") for s in levels],
        "LevelEntry": [("Menu", level_entry_path(n)) for n in level_numbers()[1:]],
        "CharacterItem": [("Menu", "Shop/CharacterShop/" + c) for c in CHARACTERS[1:]],
        "TrailItem": [("Menu", "Shop/TrailShop/" + t) for t in TRAILS[1:]],
    }
    for tname, where in shared.items():
        write("templates/%s.json" % tname, share(made, tname, where))
    for name in scenes:
        write("scenes/%s.json" % name, {"objects": expose(made[name])})
    for name, parts in TUTORIAL_ROWS:
        write("templates/%s.json" % name, tutorial_piece(name, parts))
    write("templates/FinishLine.json", finish_line())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
