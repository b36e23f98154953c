#!/usr/bin/env python3
"""The layering check on the real tree and on small trees that break a rule.

usage: check_layering_test.py REPOSITORY
"""

import os
import shutil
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
| `game/shell` | `game/shell/` | `engine/include` |
| `game/screens` | `game/screens/` | |
| `game/ui` | `game/ui/` | `engine/include` |
| `game/base` | `game/base/` | |
| `game/wire` | `game/wire/` | |
| `tests/game` | `tests/game/` | `engine/*`, `game/*` |

| Folder | Rank | Why |
|---|---|---|
| `game/shell` | 1 | drives the rest |
| `game/screens` | 2 | the screens |
| `game/ui` | 3 | the widgets |
| `game/base` | 4 | helpers |
| `game/wire` | 4 | stands alone |

| Includer | Included | Headers | Reason |
|---|---|---|---|
| `game/ui` | `game/shell` | `shell/Game.h` | a widget asks the game for the frame time |
"""

# The map with another exception row.
def with_exception(row):
    return MAP + row + "\n"


# A tree every rule of MAP holds in.
SOUND_TREE = {
    "engine/include/IVideoDriver.h": "#pragma once\n",
    "engine/src/video/CNullDriver.h": '#pragma once\n#include "IVideoDriver.h"\n',
    "game/shell/Game.h": '#pragma once\n#include "IVideoDriver.h"\n#include "ui/Widget.h"\n',
    "game/ui/Widget.h": '#pragma once\n#include "shell/Game.h"\n#include "base/Json.h"\n',
    "game/base/Json.h": "#pragma once\n",
    "game/wire/Packet.h": "#pragma once\n",
    "game/screens/Menu.cpp": '#include "ui/Widget.h"\n#include "base/Json.h"\n',
    "tests/game/test_menu.cpp": '#include "../../engine/src/video/CNullDriver.h"\n'
                                '#include "screens/Menu.cpp"\n',
    "game/CMakeLists.txt": "# Nothing from engine/src here.\nadd_library(game INTERFACE)\n",
}

# Each case: what it changes in the sound tree, and a text the failure names
# (None: the check passes).
CASES = [
    ("the sound tree", {}, None),
    ("an edge the map does not list",
     {"engine/src/video/Draw.h": '#pragma once\n\n#include "../../../game/ui/Widget.h"\n'},
     "engine/src/video/Draw.h:3: includes game/ui/Widget.h: "
     "engine/src/video may not include game/ui"),
    ("a row below, which a ranked row needs not list",
     {"game/shell/Loop.cpp": '#include "ui/Widget.h"\n#include "base/Json.h"\n'},
     None),
    ("an upward include no exception names",
     {"game/ui/Menu.h": '#pragma once\n\n#include "screens/Menu.cpp"\n'},
     "game/ui/Menu.h:3: includes game/screens/Menu.cpp: game/ui ranks below game/screens "
     "and no upward exception names the header"),
    ("an upward include of a header the exception leaves out",
     {"game/shell/Clock.h": "#pragma once\n",
      "game/ui/Clock.cpp": '#include "shell/Game.h"\n#include "shell/Clock.h"\n'},
     "game/ui/Clock.cpp:2: includes game/shell/Clock.h: game/ui ranks below game/shell"),
    ("an include between rows of one rank",
     {"game/base/Packet.cpp": '#include "wire/Packet.h"\n'},
     "game/base/Packet.cpp:1: includes game/wire/Packet.h: game/base ranks below game/wire"),
    ("an exception's header no source includes",
     {"docs/layering.md": with_exception(
         "| `game/base` | `game/ui` | `ui/Widget.h` | the helpers draw |")},
     "exception game/base -> game/ui names ui/Widget.h, which no source of game/base includes"),
    ("an exception that is not upward",
     {"docs/layering.md": with_exception(
         "| `game/shell` | `game/ui` | `ui/Widget.h` | the shell draws |")},
     "exception game/shell -> game/ui is not upward"),
    ("an exception without a reason",
     {"docs/layering.md": with_exception("| `game/base` | `game/ui` | `ui/Widget.h` | |")},
     "an exception names its includer, the folder it includes, the headers and a reason"),
    ("a row that grants a folder above it",
     {"docs/layering.md": MAP.replace("| `game/ui/` | `engine/include` |",
                                      "| `game/ui/` | `engine/include`, `game/screens` |")},
     "game/ui may include game/screens, which does not rank below it"),
    ("a folder ranked twice",
     {"docs/layering.md": MAP.replace("| `game/wire` | 4 |", "| `game/ui` | 4 |")},
     "folder game/ui is ranked twice"),
    ("the engine's sources from the game, relative to the includer",
     {"game/shell/Draw.cpp": '#include "../../engine/src/video/CNullDriver.h"\n'},
     "game/shell/Draw.cpp:1: includes engine/src/video/CNullDriver.h: "
     "outside the engine include only engine/include"),
    ("the engine's sources from the game, from the repository's root",
     {"game/ui/Draw.cpp": '#include <engine/src/video/CNullDriver.h>\n'},
     "game/ui/Draw.cpp:1: includes engine/src/video/CNullDriver.h"),
    ("the engine's sources from a folder whose row grants them",
     {"docs/layering.md": MAP.replace("| `game/screens/` | |",
                                      "| `game/screens/` | `engine/src/video` |")},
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
     {"docs/layering.md": MAP.replace("| `tests/game` |",
                                      "| `tools` | `tools/` | `tools/writers` |\n| `tests/game` |")},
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

    def test_the_repository_map_refuses_a_new_upward_include(self):
        # Two probes on a copy of the tree: a folder pair with no exception,
        # and a header that the match's exception to the rules leaves out.
        probes = {
            "game/ui/LayeringProbe.cpp": '#include "screens/main_menu.h"\n',
            "game/match/LayeringProbe.cpp": '\n#include "rules/RuleSet.h"\n',
        }
        with tempfile.TemporaryDirectory() as root:
            for folder in ("docs", "engine", "game", "platform", "server", "tests", "tools"):
                shutil.copytree(os.path.join(REPOSITORY, folder), os.path.join(root, folder))
            write_tree(root, probes)
            result = run_check(root)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("game/ui/LayeringProbe.cpp:1: includes game/screens/main_menu.h: "
                      "game/ui ranks below game/screens", result.stderr)
        self.assertIn("game/match/LayeringProbe.cpp:2: includes game/rules/RuleSet.h: "
                      "game/match ranks below game/rules", result.stderr)
        self.assertIn("check-layering: 2 include(s) break the layering", result.stderr)

    def test_upward_edges_are_listed_with_their_headers(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {"docs/layering.md": MAP, **SOUND_TREE})
            result = subprocess.run([sys.executable, CHECK, "--upward", root],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout.splitlines(), [
                "game/ui -> game/shell: 1 includes of 1 headers: game/shell/Game.h(1)",
                "1 upward edges, 1 headers",
            ])


if __name__ == "__main__":
    unittest.main()
