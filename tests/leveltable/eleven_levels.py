#!/usr/bin/env python3
"""Makes the game's scenes from the level table with an eleventh row added, as a
maintainer adding a level would, into OUT without touching the shipped files:
OUT/assets (build.json and every scene, an overlay over the shipped assets) and
OUT/include/game/Levels.h (the level count the code is built with).

    eleven_levels.py OUT
"""

import os
import shutil
import sys
import types

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    out = argv[1]
    # The generator is a script (its name has a dash), so it is read as a module by hand.
    path = os.path.join(ROOT, "tools", "make-scenes.py")
    scenes = types.ModuleType("make_scenes")
    scenes.__file__ = path
    sys.modules[scenes.__name__] = scenes
    with open(path, encoding="utf-8") as source:
        exec(compile(source.read(), path, "exec"), scenes.__dict__)
    # The new row, on art the game already has; the level before it stays as it is.
    last = scenes.LEVELS[-1]
    scenes.LEVELS.append(last._replace(title="Level 11", price=last.price + 15))
    header = os.path.join(out, "include", "game", "Levels.h")
    os.makedirs(os.path.dirname(header), exist_ok=True)
    shutil.copyfile(scenes.LEVEL_COUNT_HEADER, header)
    scenes.LEVEL_COUNT_HEADER = header
    scenes.write_level_count()
    assets = os.path.join(out, "assets")
    shutil.rmtree(assets, ignore_errors=True)
    return scenes.main(["make-scenes", "--written-out", assets])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
