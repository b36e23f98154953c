#!/usr/bin/env python3
"""No test source names a file that two tests running at once could share.

Pictures and other kept files go through testsupport::keptPicture and
keptFolder (a folder per running test); everything else a test writes goes
into a testsupport::TempDir of its own. A literal build "screenshots" folder
or a fixed name under /tmp in a test source is a file that ctest -j may have
two tests write and read at once.

usage: test_outputs_check.py REPOSITORY
"""

import os
import re
import sys
import unittest

REPOSITORY = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
TESTS = os.path.join(REPOSITORY, "tests")
# The one place that names the kept pictures' folder.
HELPER = os.path.join("common", "KeptPicture.cpp")

SCREENSHOTS = re.compile(r'"screenshots"')
# A fixed /tmp name; mkstemp and mkdtemp templates end in XXXXXX and are
# made unique by the call.
FIXED_TMP = re.compile(r'"/tmp/(?![^"]*XXXXXX")[^"]*"')


def shared_paths(text):
    """The lines of a source that name a shared output path."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        code = line.split("//", 1)[0]
        if SCREENSHOTS.search(code) or FIXED_TMP.search(code):
            found.append((number, line.strip()))
    return found


class SharedOutputs(unittest.TestCase):
    def test_the_rule_finds_what_it_should(self):
        self.assertTrue(shared_paths('const fs::path shots = bin / "screenshots";'))
        self.assertTrue(shared_paths('savePortrait("/tmp/kit_tabs.png");'))
        self.assertFalse(shared_paths('char name[] = "/tmp/tennis-net-stdout-XXXXXX";'))
        self.assertFalse(shared_paths('// the build\'s "screenshots" folder'))
        self.assertFalse(shared_paths("savePortrait(testsupport::keptPicture(\"kit_tabs\"));"))

    def test_no_test_source_names_a_shared_output(self):
        faults = []
        for folder, _, files in os.walk(TESTS):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, TESTS)
                if relative == HELPER:
                    continue
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in shared_paths(source.read()):
                        faults.append(f"tests/{relative}:{number}: {line}")
        self.assertEqual(faults, [], "\n".join(faults))


if __name__ == "__main__":
    unittest.main()
