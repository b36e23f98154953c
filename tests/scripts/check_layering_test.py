#!/usr/bin/env python3
"""The layering check on the real tree and on small trees that break a rule.

usage: check_layering_test.py REPOSITORY
"""

import os
import subprocess
import sys
import tempfile
import unittest

REPOSITORY = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
CHECK = os.path.join(REPOSITORY, "scripts", "check-layering")

MAP = """# Layering

| Folder | Files | May include |
|---|---|---|
| `engine/include` | `engine/include/` | |
| `engine/src/video` | `engine/src/video/` | `engine/include` |
| `game/shell` | `game/shell/` | `engine/include`, `game/ui` |
| `game/ui` | `game/ui/` | `engine/include`, `game/shell` |
| `game/screens` | `game/screens/` | `game/*` |
| `tests/game` | `tests/game/` | `engine/*`, `game/*` |
"""

# A tree every rule of MAP holds in.
SOUND_TREE = {
    "engine/include/IVideoDriver.h": "#pragma once\n",
    "engine/src/video/CNullDriver.h": '#pragma once\n#include "IVideoDriver.h"\n',
    "game/shell/Game.h": '#pragma once\n#include "IVideoDriver.h"\n#include "ui/Widget.h"\n',
    "game/ui/Widget.h": '#pragma once\n#include "shell/Game.h"\n#include <vector>\n',
    "game/screens/Menu.cpp": '#include "ui/Widget.h"\n#include "shell/Game.h"\n',
    "tests/game/test_menu.cpp": '#include "../../engine/src/video/CNullDriver.h"\n'
                                '#include "screens/Menu.cpp"\n',
    "game/CMakeLists.txt": "# Nothing from engine/src here.\nadd_library(game INTERFACE)\n",
}

# Each case: what it changes in the sound tree, and a text the failure names
# (None: the check passes).
CASES = [
    ("the sound tree", {}, None),
    ("an edge the map does not list",
     {"game/ui/Menu.h": '#pragma once\n\n#include "screens/Menu.cpp"\n'},
     "game/ui/Menu.h:3: includes game/screens/Menu.cpp: game/ui may not include game/screens"),
    ("the engine's sources from the game, relative to the includer",
     {"game/shell/Draw.cpp": '#include "../../engine/src/video/CNullDriver.h"\n'},
     "game/shell/Draw.cpp:1: includes engine/src/video/CNullDriver.h: "
     "outside the engine include only engine/include"),
    ("the engine's sources from the game, from the repository's root",
     {"game/ui/Draw.cpp": '#include <engine/src/video/CNullDriver.h>\n'},
     "game/ui/Draw.cpp:1: includes engine/src/video/CNullDriver.h"),
    ("the engine's sources from a folder whose row grants them",
     {"docs/layering.md": MAP.replace("| `game/screens/` | `game/*` |",
                                      "| `game/screens/` | `game/*`, `engine/src/video` |")},
     "game/screens may not include engine/src/video"),
    ("the engine's public side from a folder whose row leaves it out",
     {"game/screens/Draw.cpp": '#include "IVideoDriver.h"\n'},
     "game/screens may not include engine/include"),
    ("a tree file's name the check cannot find where the compiler would",
     {"game/shell/Loop.cpp": '#include "Widget.h"\n'},
     "game/shell/Loop.cpp:1: includes \"Widget.h\", which the check cannot find"),
    ("a source in no folder of the map",
     {"game/sound/Mixer.cpp": "int mix();\n"},
     "game/sound/Mixer.cpp: in no folder"),
    ("a CMake list that reaches into the engine's sources",
     {"game/CMakeLists.txt": "target_include_directories(game PRIVATE ../engine/src/video)\n"},
     "game/CMakeLists.txt:1: names engine/src"),
    ("a row that names no folder",
     {"docs/layering.md": MAP + "| `tools` | `tools/` | `tools/writers` |\n"},
     "tools may include tools/writers, which names no folder"),
    ("no map", {"docs/layering.md": None}, "cannot read the layering map"),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        if text is None:
            if os.path.exists(full):
                os.remove(full)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class LayeringCheck(unittest.TestCase):
    def test_the_repository_keeps_its_map(self):
        result = run_check(REPOSITORY)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_small_trees(self):
        for name, change, fault in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {"docs/layering.md": MAP, **SOUND_TREE})
                write_tree(root, change)
                result = run_check(root)
                if fault is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(fault, result.stderr)


if __name__ == "__main__":
    unittest.main()
