#!/usr/bin/env python3
"""Writes the game's scenes (assets/scenes/*.json), assets/build.json and the tutorial's
templates.

The ten level scenes share one layout, so they are made here rather than kept by hand;
edit this file and run it again (`python3 tools/make-scenes.py`) instead of editing the
generated files. Sprites, palettes, sounds, music and the templates that other files own
(hazards, coins, effects, the end marker, the wall) are kept by hand and only referenced
here, never written.
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "assets")
SRC = os.path.join(HERE, "..", "src")


def _read_roster():
    """The currencies and characters in the game's own order, read from the code that
    defines them, so a new currency or character needs no second list here."""
    with open(os.path.join(SRC, "progress", "MoneyCounters.h")) as f:
        currencies = re.findall(r'\{\s*\d+,\s*"(\w+)",\s*"Coin', f.read())
    with open(os.path.join(SRC, "progress", "CharacterDisplay.h")) as f:
        characters = re.findall(r'\.field\("(\w+)",\s*&CharacterDisplay::', f.read())
    if len(currencies) != 10 or len(characters) != 10:
        sys.exit("make-scenes: could not read the ten currencies and characters from src/progress")
    return currencies, characters


CURRENCIES, CHARACTERS = _read_roster()
# Shop number of each character: its place in the list, except that Snail, the default
# (first), is 10.
CHARACTER_NUMBER = {c: (i if i else 10) for i, c in enumerate(CHARACTERS)}
TRAILS = ["Trail%d" % i for i in range(1, 11)]
SHIELD_KEY = "ShieldLevel"
SHIELD_BASE_TIME = 5
INSTAGRAM_URL = "https://www.instagram.com/"


def level_currency(level):
    """The currency a level pays besides gold, and the one that unlocks the next level."""
    return min(level, 9)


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


def label(name, text, anchor, pos, size=(240, 48), id=None, font=32, align="center",
          active=True, color="#ffffff"):
    return obj(name, [comp("Text", text=text, size=font, align=align, color=color)], id=id,
               rect=rect(list(anchor), list(pos), list(size)), active=active)


def button(name, sprite, anchor, pos, on_click, size=(200, 64), id=None, caption=None,
           shortcut=None, active=True, press_on_focus_loss=False, host_request=None):
    b = comp("Button", onClick=calls(*on_click)) if on_click else comp("Button")
    if shortcut:
        b["shortcut"] = shortcut
    # Front ends press it when the window loses focus (a run opens its pause screen).
    if press_on_focus_loss:
        b["pressOnFocusLoss"] = True
    # A click also opens one of the front end's own screens.
    if host_request:
        b["hostRequest"] = host_request
    children = []
    if caption:
        children.append(obj("Caption", [comp("Text", text=caption, size=28)],
                            rect=rect([0.5, 0.5], [0, 0], list(size))))
    return obj(name, [comp("Image", sprite=sprite), b], children, id=id,
               rect=rect(list(anchor), list(pos), list(size)), active=active)


def clicker():
    return obj("Clicker", [comp("AudioSource", group="sounds"),
                           comp("ButtonFX", myFx="#clicker", clickFx="click")], id="clicker")


def camera(music):
    return obj("Main Camera", [comp("Camera", size=1.2), comp("Animator"),
                               comp("AudioSource", group="music", clip=music, loop=True)],
               id="camera", tag="MainCamera", position=[0, 0, -10])


def character_display(prefix, component):
    """The ten characters as children, one of them shown by a display component."""
    kids = [obj(c, [comp("SpriteRenderer", sprite="char_" + c.lower(), order=15)], id=prefix + c,
                active=(c == "Snail"))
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
    images = [obj("Heart%d" % (i + 1), [comp("Image", sprite="heart_full")], id="heart%d" % (i + 1),
                  rect=rect([0, 1], [40 + 56 * i, -40], [48, 48])) for i in range(count)]
    return images, ["#heart%d" % (i + 1) for i in range(count)]


# The world's picture: the camera sees 2.4 units (180 art pixels) high and 4.27 wide.
VIEW_HEIGHT = 2.4
VIEW_WIDTH = 2.4 * 16 / 9
PPU = 75
# Background theme of each level; the tutorial plays in the first one.
LEVEL_THEME = {1: "meadow", 2: "meadow", 3: "forest", 4: "forest", 5: "sea", 6: "sea",
               7: "snow", 8: "snow", 9: "lava", 10: "lava"}
# Layers of a theme: sprite suffix, height in art pixels, art row (from the top of the
# view) of its bottom edge, sorting order.
BACKGROUND_LAYERS = [("far", None, 150, -20), ("near", None, 180, -10)]
LAYER_HEIGHT = {"far": {"meadow": 48, "forest": 64, "sea": 40, "snow": 64, "lava": 56},
                "near": {"meadow": 32, "forest": 32, "sea": 32, "snow": 32, "lava": 32}}
LAYER_WIDTH = 160  # art pixels: a layer repeats every half view


def background(theme):
    """Sky, far and near layers of a theme, and the dashed lines between the five lanes
    (lanes are 0.5 units apart around y = 0)."""
    kids = [obj("Sky", [comp("SpriteRenderer", sprite="bg_%s_sky" % theme, order=-30,
                             size=[round(VIEW_WIDTH + 0.1, 2), VIEW_HEIGHT])])]
    for layer, _, bottom, order in BACKGROUND_LAYERS:
        h = LAYER_HEIGHT[layer][theme]
        y = round(VIEW_HEIGHT / 2 - (bottom - h / 2) / PPU, 4)
        half = LAYER_WIDTH / PPU / 2
        for i, x in enumerate((-half, half)):
            kids.append(obj("%s%d" % (layer.capitalize(), i + 1), [
                comp("SpriteRenderer", sprite="bg_%s_%s" % (theme, layer), order=order)],
                position=[round(x, 4), y, 0]))
    for i, y in enumerate((0.75, 0.25, -0.25, -0.75)):
        kids.append(obj("LaneLine%d" % (i + 1), [comp("SpriteRenderer", sprite="lane_line",
                                                     order=-5)], position=[0, y, 0]))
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
    display, kids = character_display("char", "SelectionMainChar")
    images, refs = hearts()
    controller = comp("PlayerController", positionY=0.5, speed=6, maxHeight=0.9, minHeight=-0.9,
                      health=health, numOfHearts=3, hearts=refs, fullHearts="heart_full",
                      emptyHearts="heart_empty", effect="@MoveDust", hitSound="hit",
                      moveSound="move", coinSound="coin")
    p = obj("Player", [comp("BoxCollider", size=[0.35, 0.35]), comp("AudioSource", group="sounds"),
                       controller, display, comp("TrailTransform")] + list(extra_components),
            kids + list(extra_children), id="player", tag="Player", position=[-1.5, 0, 0])
    trail_comp, trail_kids = trail_display("trail")
    trail = obj("Trail", [trail_comp], trail_kids, id="trail", tag="Trail", position=[-1.8, 0, 0])
    return p, trail, images


def wallet(coin_level):
    return [
        obj("Wallet", [comp("GameMoney", GoldMoney="#goldLabel", OtherMoney="#otherLabel",
                            coinLevel=coin_level)], id="wallet"),
        obj("GoldIcon", [comp("Image", sprite="coin_gold")], rect=rect([1, 1], [-300, -40], [40, 40])),
        label("GoldMoney", "0", [1, 1], [-220, -40], (100, 48), id="goldLabel", align="left"),
        obj("OtherIcon", [comp("Image", sprite="coin_" + CURRENCIES[max(coin_level, 1)].lower())],
            rect=rect([1, 1], [-140, -40], [40, 40]), active=coin_level > 0),
        label("OtherMoney", "0", [1, 1], [-60, -40], (100, 48), id="otherLabel", align="left",
              active=coin_level > 0),
    ]


# ---- scenes ------------------------------------------------------------------------------

def splash():
    return [
        camera("music_menu"),
        obj("Splash", [comp("SceneChange", timeOfScene=2.5)]),
        # Bests are raised at every launch, before any new run overwrites the latest score.
        obj("Bookkeeper", [comp("ScoreManager")]),
        obj("Logo", [comp("Image", sprite="logo")], rect=rect([0.5, 0.5], [0, 40], [480, 240])),
        label("Title", "Five Lanes", [0.5, 0.5], [0, -140], (600, 80), font=64),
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
        camera("music_level"),
        p, trail,
        obj("Arrow", [comp("SpriteRenderer", sprite="arrow", order=30)], id="arrow",
            position=[-1.5, 0.6, 0]),
        obj("TutorialSpawner", [comp("SpawnerFirst", spawnObjects=pieces, player="#player",
                                     arrow="#arrow")], position=[3, 0, 0]),
        # A way out for a player who never reaches the finish.
        obj("TutorialTimeout", [comp("SceneFirst", timeOfScene=120)]),
        obj("Settings", [comp("AudioSettings", audioMixer="Master")]),
    ] + bounds("meadow") + wallet(0) + images + [
        label("Hint", "Swipe up or down to change lanes", [0.5, 0], [0, 60], (800, 48)),
    ]


def level(n):
    final = n == 10
    p, trail, images = player(3, extra_children=[
        obj("ShieldVisual", [comp("SpriteRenderer", sprite="shield_bubble", order=16)],
            id="shieldVisual"),
        obj("ShieldCollider", [comp("CircleCollider", radius=0.35),
                               comp("AudioSource", group="sounds", clip="shield", loop=False)],
            id="shieldCollider", tag="Shield"),
    ])
    other = level_currency(n)
    gold = "@CoinGold" + ("Last" if final else "")
    coin_other = "@Coin" + CURRENCIES[other] + ("Last" if final else "")
    coins = [gold, coin_other, gold, coin_other, gold, gold]
    hazards = ["@Rock", "@Spike"] if not final else ["@RockLast", "@SpikeLast"]
    # Later levels start with shorter intervals.
    enemy_interval = round(2.2 - 0.1 * (n - 1), 2)
    # The final level's own schedule already packs its waves tight (three hazards a wave
    # at 8-22 s and 32-42 s): at the tenth level's interval no bot run at full skill
    # reached the end marker; at 2.0 s about one in ten does.
    if final:
        enemy_interval = 2.0
    coin_interval = round(1.6 - 0.05 * (n - 1), 2)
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

    pause_screen = obj("PauseScreen", [comp("Image", sprite="panel")], [
        label("Title", "Paused", [0.5, 0.5], [0, 180], (400, 80), font=56),
        button("Play", "button", [0.5, 0.5], [0, 80], [CLICK, ("#pauseMenu", "PauseMenu.Play")],
               caption="Play", shortcut="Escape"),
        button("Revive", "button_video", [0.5, 0.5], [0, 0], [CLICK, ("#pauseMenu", "PauseMenu.Revive")],
               id="revive", caption="+1 heart (video)", size=(320, 64)),
        button("Restart", "button", [0.5, 0.5], [0, -80], [
            CLICK, ("#pauseMenu", "PauseMenu.RestartOfHome2"), ("#death", "DeathMenu.Restart")],
            caption="Restart"),
        button("Home", "button", [0.5, 0.5], [0, -160], [
            CLICK, ("#pauseMenu", "PauseMenu.RestartOfHome2"), ("#death", "DeathMenu.Home")],
            caption="Menu"),
    ], id="pauseScreen", active=False, rect=rect([0.5, 0.5], [0, 0], [640, 520]))

    death_screen = obj("DeathScreen", [
        comp("Image", sprite="panel"),
        comp("DeathMenu", pauseButton="#pauseButton", shieldButton="#shieldButton",
             score="#deathScore", moneyScore="#deathAward", scoreLevel="Score%d" % n,
             MoneyManager="#wallet")], [
        label("Title", "Game over", [0.5, 0.5], [0, 180], (400, 80), font=56),
        label("ScoreCaption", "Score", [0.5, 0.5], [-100, 90], (200, 48)),
        label("Score", "0", [0.5, 0.5], [100, 90], (200, 48), id="deathScore"),
        label("AwardCaption", "Gold", [0.5, 0.5], [-100, 30], (200, 48)),
        label("Award", "0", [0.5, 0.5], [100, 30], (200, 48), id="deathAward"),
        button("Restart", "button", [0.5, 0.5], [0, -60], [CLICK, ("#death", "DeathMenu.Restart")],
               caption="Restart", shortcut="Return"),
        button("Home", "button", [0.5, 0.5], [0, -140], [CLICK, ("#death", "DeathMenu.Home")],
               caption="Menu"),
    ], id="death", active=False, rect=rect([0.5, 0.5], [0, 0], [640, 520]))

    hud = [
        label("Score", "0", [0.5, 1], [0, -40], (200, 56), id="scoreLabel", font=44),
        label("Timer", "0", [0.5, 1], [0, -90], (200, 40), id="timerLabel", font=28),
        button("PauseButton", "pause", [1, 1], [-60, -110], [CLICK, ("#pauseMenu", "PauseMenu.Pause")],
               size=(72, 72), id="pauseButton", shortcut="Escape", press_on_focus_loss=True),
        button("ShieldButton", "shield", [0, 0], [70, 70], [CLICK], size=(96, 96), id="shieldButton",
               shortcut="Space"),
        label("ShieldTime", "", [0, 0], [70, 140], (96, 40), id="shieldLabel"),
    ]
    return [
        camera("music_level"),
        # Looks up the shield's collider before the shield's own start step hides it.
        obj("PauseMenu", [comp("PauseMenu", pauseMenu="#pauseScreen", audioSourceMainCamera="#camera",
                               pauseButton="#pauseButton", shieldButton="#shieldButton",
                               reviveButton="#revive")], id="pauseMenu"),
        p, trail,
        obj("ShieldPower", [comp("Shield", shieldCollider="#shieldCollider", shield="#shieldVisual",
                                 shieldButton="#shieldButton", shieldWork="#shieldLabel",
                                 startTimeShield=SHIELD_BASE_TIME, nameShield=SHIELD_KEY)]),
    ] + spawners + bounds(LEVEL_THEME[n]) + wallet(other) + [
        obj("RunClock", [comp("Score", score="#scoreLabel", scoreLevel="Score%d" % n),
                         comp("Timer", timer="#timerLabel")]),
        obj("DeathWatch", [comp("Ground", deathMenu="#death")]),
    ] + images + hud + [pause_screen, death_screen, clicker(),
                        label("LevelName", "Level %d" % n, [0, 1], [120, -100], (200, 40), font=28)]


def shop_entry_buttons(prefix, entry_id, component, buy=True):
    kids = []
    if buy:
        kids += [
            button("Buy", "button_buy", [0.5, 0], [0, 150], [CLICK, ("#" + entry_id, component + ".Buy")],
                   id=prefix + "Buy", caption="Buy"),
            button("DeBuy", "button_locked", [0.5, 0], [0, 150], [CLICK], id=prefix + "DeBuy",
                   caption="Not enough"),
            label("Money", "0", [0.5, 0], [0, 210], (200, 40), id=prefix + "Money"),
        ]
    kids += [
        button("Choose", "button", [0.5, 0], [0, 150], [CLICK, ("#" + entry_id, component + ".ChooseActive")],
               id=prefix + "Choose", caption="Choose"),
        button("ChooseActive", "button_chosen", [0.5, 0], [0, 150], [CLICK], id=prefix + "ChooseActive",
               caption="Chosen"),
    ]
    return kids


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
                        shop_entry_buttons(prefix, entry_id, "ShopManager"), id=entry_id)
        # Snail starts at the centre, every other item at the off-screen spot.
        pos = [0, -0.3, 0] if c == "Snail" else [0, -20, 0]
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
                        shop_entry_buttons(prefix, entry_id, "TrailManager"), id=entry_id)
        pos = [0, -0.3, 0] if i == 0 else [0, -20, 0]
        items.append(obj(t, [comp("SpriteRenderer", sprite="trail_%d" % (i + 1), order=15,
                                   enabled=(i == 0))], [entry], id="tc" + t,
                         position=pos))
    refs = {t: "#tc" + t for t in TRAILS}
    return obj("TrailShop", [comp("SelectionTrail", **refs)], items, id="trailShop", active=True)


def menu():
    level_buttons = [button("Level1", "button_level", [0, 1], [120, -200],
                            [CLICK, ("#mainMenu", "MainMenu.Level1")], size=(140, 90), caption="1")]
    for n in range(2, 11):
        col, row = (n - 1) % 5, (n - 1) // 5
        pos = [120 + 160 * col, -200 - 120 * row]
        currency = CURRENCIES[level_currency(n - 1)]
        price = 15 * (n - 1)
        eid = "level%d" % n
        level_buttons.append(obj("Level%dEntry" % n, [
            comp("LevelManager", buy="#%sBuy" % eid, deBuy="#%sDeBuy" % eid,
                 close="#%sClose" % eid, open="#%sOpen" % eid, MoneyName="Money" + currency,
                 ChooseLevel="OpenLevel%d" % n, price=price)], [
            button("Open", "button_level", [0.5, 0.5], [0, 0],
                   [CLICK, ("#mainMenu", "MainMenu.Level%d" % n)], size=(140, 90),
                   id=eid + "Open", caption=str(n)),
            button("Close", "button_locked", [0.5, 0.5], [0, 0], [], size=(140, 90),
                   id=eid + "Close", caption=str(n)),
            button("Buy", "button_buy", [0.5, 0.5], [0, -56],
                   [CLICK, ("#" + eid, "LevelManager.Buy"), ("#" + eid, "LevelManager.Back")],
                   size=(140, 36), id=eid + "Buy", caption="%d %s" % (price, currency)),
            button("DeBuy", "button_locked", [0.5, 0.5], [0, -56], [], size=(140, 36),
                   id=eid + "DeBuy", caption="%d %s" % (price, currency)),
        ], id=eid, rect=rect([0, 1], pos, [140, 90])))

    board_labels = []
    for n in range(1, 11):
        board_labels.append(label("Level%d" % n, "Level %d" % n, [1, 1], [-300, -160 - 40 * n],
                                  (160, 36), font=24, align="left"))
        board_labels.append(label("Best%d" % n, "0", [1, 1], [-160, -160 - 40 * n], (120, 36),
                                  id="best%d" % n, font=24, align="right"))
    board = obj("Board", [comp("MainScore", end="#ending",
                               **{"Score%d" % n: "#best%d" % n for n in range(1, 11)})],
                board_labels + [
                    label("Caption", "Best scores", [1, 1], [-230, -160], (300, 40)),
                    obj("Ending", [comp("Image", sprite="trophy")], [
                        label("Text", "You finished Five Lanes!", [0.5, 0], [0, -30], (420, 40))],
                        id="ending", active=False, rect=rect([1, 0], [-230, 120], [120, 120])),
                ], id="board")

    menu_display, menu_chars = character_display("menuChar", "SeleciotMainMenu")
    heart_images = [obj("Heart%d" % (i + 1), [comp("Image", sprite="heart_full")],
                        id="menuHeart%d" % (i + 1), rect=rect([0.5, 0], [-60 + 60 * i, 40], [48, 48]))
                    for i in range(3)]

    shield_icons = [obj("Shield%d" % i, [comp("Image", sprite="shield_%d" % i)], id="shopShield%d" % i,
                        rect=rect([0.5, 0.5], [0, 40], [96, 96]), active=(i == 0)) for i in range(7)]
    level_icons = [obj("Shield%d" % i, [comp("Image", sprite="shield_%d" % i)], id="levelShield%d" % i,
                       rect=rect([0, 0], [300, 70], [64, 64]), active=(i == 0)) for i in range(7)]
    shield_shop = obj("ShieldShop", [
        comp("AudioSource", group="sounds"),
        comp("SelectShield", buyShield="#shieldBuy", deBuyShield="#shieldDeBuy",
             shieldPrice="#shieldPrice", deShieldPrice="#shieldDePrice", shieldTime="#shieldTime",
             startShieldTime=SHIELD_BASE_TIME, nameShield=SHIELD_KEY, audioSource="#shieldShop",
             buySound="buy", **{"shield%d" % i: "#shopShield%d" % i for i in range(7)})],
        shield_icons + [
            button("Buy", "button_buy", [0.5, 0.5], [0, -60], [CLICK, ("#shieldShop", "SelectShield.LevelUp")],
                   id="shieldBuy", caption="Upgrade"),
            button("DeBuy", "button_locked", [0.5, 0.5], [0, -60], [CLICK], id="shieldDeBuy",
                   caption="Upgrade"),
            label("Price", "0", [0.5, 0.5], [0, -120], (200, 40), id="shieldPrice"),
            label("DePrice", "0", [0.5, 0.5], [0, -160], (200, 40), id="shieldDePrice"),
            label("Time", "0", [0.5, 0.5], [0, 120], (200, 40), id="shieldTime"),
        ], id="shieldShop", rect=rect([0.5, 0.5], [0, -120], [300, 300]))

    donate = obj("Donate", [comp("DonateShop", audioSource1="#donate1", audioSource2="#donate2",
                                 audioSource3="#donate3", buySound="buy")], [
        obj("Source1", [comp("AudioSource", group="sounds")], id="donate1"),
        obj("Source2", [comp("AudioSource", group="sounds")], id="donate2"),
        obj("Source3", [comp("AudioSource", group="sounds")], id="donate3"),
        button("Buy10", "button_buy", [0, 0], [120, 200], [CLICK, ("#donate", "DonateShop.Buy10")],
               caption="+10 of each"),
        button("Buy50", "button_buy", [0, 0], [120, 130], [CLICK, ("#donate", "DonateShop.Buy50")],
               caption="+50 of each"),
        button("Buy100", "button_buy", [0, 0], [120, 60], [CLICK, ("#donate", "DonateShop.Buy100")],
               caption="+100 of each"),
    ], id="donate")

    settings = obj("Settings", [comp("AudioSettings", audioMixer="Master", musicSlider="#musicSlider",
                                     soundsSlider="#soundsSlider")], [
        label("MusicCaption", "Music", [1, 0], [-420, 120], (160, 40), align="left"),
        obj("MusicSlider", [comp("Image", sprite="slider"),
                            comp("Slider", minValue=-80, maxValue=0, value=0, onValueChanged=calls(
                                ("#settings", "AudioSettings.SetVolumeMusic")))],
            id="musicSlider", rect=rect([1, 0], [-200, 120], [260, 32])),
        label("SoundsCaption", "Sounds", [1, 0], [-420, 70], (160, 40), align="left"),
        obj("SoundsSlider", [comp("Image", sprite="slider"),
                             comp("Slider", minValue=-80, maxValue=0, value=0, onValueChanged=calls(
                                 ("#settings", "AudioSettings.SetVolumeSounds")))],
            id="soundsSlider", rect=rect([1, 0], [-200, 70], [260, 32])),
        button("Options", "button", [1, 0], [-200, 170], None, size=(260, 48), caption="Options",
               host_request="options"),
    ], id="settings")

    return [
        camera("music_menu"),
        obj("MainMenu", [comp("MainMenu")], id="mainMenu"),
        label("Title", "Five Lanes", [0.5, 1], [0, -60], (600, 80), font=64),
    ] + level_buttons + [
        board,
        obj("CharacterDisplay", [menu_display], menu_chars, position=[0, 0.6, 0]),
        obj("Hearts", [comp("PlayerMenu", health=3, numOfHearts=3,
                            hearts=["#menuHeart%d" % (i + 1) for i in range(3)],
                            fullHearts="heart_full", emptyHearts="heart_empty")], heart_images),
        character_carousel(),
        button("NextCharacter", "arrow_right", [0.5, 0.5], [160, -20],
               [CLICK, ("#characterShop", "SelectionScript.NextCharacter")], size=(64, 64)),
        button("PreviousCharacter", "arrow_left", [0.5, 0.5], [-160, -20],
               [CLICK, ("#characterShop", "SelectionScript.PreviousCharacter")], size=(64, 64)),
        trail_carousel(),
        button("NextTrail", "arrow_right", [0.5, 0.5], [160, -240],
               [CLICK, ("#trailShop", "SelectionTrail.NextTrail")], size=(64, 64)),
        button("PreviousTrail", "arrow_left", [0.5, 0.5], [-160, -240],
               [CLICK, ("#trailShop", "SelectionTrail.PreviousTrail")], size=(64, 64)),
        shield_shop,
        obj("ShieldLevel", [comp("ShieldManager", nameShield=SHIELD_KEY,
                                 **{"shield%d" % i: "#levelShield%d" % i for i in range(7)})],
            level_icons),
        donate,
        settings,
        obj("NoConnection", [comp("Image", sprite="no_connection")], [
            label("Text", "No connection", [0.5, 0], [0, -24], (240, 32), font=22)],
            id="noConnection", active=False, rect=rect([1, 1], [-60, -160], [64, 64])),
        obj("Connectivity", [comp("WiFi", checkWiFi="#noConnection")]),
        obj("Link", [comp("Instagram")], id="link"),
        button("InstagramButton", "link", [0, 0], [60, 300],
               [CLICK, ("#link", "Instagram.OpenURL", INSTAGRAM_URL)], size=(72, 72)),
        button("Reset", "button", [0, 0], [120, 380], [CLICK, ("#shieldShop", "SelectShield.ResetPrefs")],
               caption="Reset progress"),
        button("Quit", "button", [1, 0], [-120, 40], [CLICK, ("#mainMenu", "MainMenu.QuitGame")],
               caption="Quit", shortcut="Q"),
        clicker(),
    ]


def write(rel, data, compact=False):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if compact:
            json.dump(data, f)
        else:
            json.dump(data, f, indent=1)
        f.write("\n")


def main():
    scenes = ["Splash", "First", "Menu"] + ["Level%d" % n for n in range(1, 11)]
    write("build.json", {"scenes": scenes}, compact=True)
    write("scenes/Splash.json", {"objects": splash()})
    write("scenes/First.json", {"objects": first()})
    write("scenes/Menu.json", {"objects": menu()})
    for n in range(1, 11):
        write("scenes/Level%d.json" % n, {"objects": level(n)})
    for name, parts in TUTORIAL_ROWS:
        write("templates/%s.json" % name, tutorial_piece(name, parts))
    write("templates/FinishLine.json", finish_line())
    return 0


if __name__ == "__main__":
    sys.exit(main())
