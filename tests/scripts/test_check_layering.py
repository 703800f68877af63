#!/usr/bin/env python3
"""The layering check fails on faults planted in a copy of the source tree, and passes the copy as
it is.

Each case copies the README and every source (hidden and build folders left out) to a temporary
folder, plants one source there, and runs scripts/check_layering.py on the copy; the check must
fail and name exactly the planted faults.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CHECK = os.path.join(ROOT, "scripts", "check_layering.py")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")


def copy_tree(target):
    shutil.copy2(os.path.join(ROOT, "README.md"), target)
    for dirpath, dirnames, filenames in os.walk(ROOT):
        dirnames[:] = [d for d in dirnames if not d.startswith(".") and
                       not os.path.exists(os.path.join(dirpath, d, "CMakeCache.txt"))]
        for name in filenames:
            if name.endswith(SOURCE_SUFFIXES):
                rel = os.path.relpath(os.path.join(dirpath, name), ROOT)
                os.makedirs(os.path.join(target, os.path.dirname(rel)), exist_ok=True)
                shutil.copy2(os.path.join(ROOT, rel), os.path.join(target, rel))


def run_check(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout + done.stderr


class LayeringCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.Pristine = tempfile.mkdtemp(prefix="quandrelite-layering-")
        copy_tree(cls.Pristine)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.Pristine, ignore_errors=True)

    def test_copy_of_the_tree_passes(self):
        code, output = run_check(self.Pristine)
        self.assertEqual(code, 0, output)

    def test_each_planted_fault_fails_the_check(self):
        R = "(README, Layout)"
        cases = [
            # An include by a path relative to the source's folder, into a folder not used.
            ("relative include from engine/", "engine/planted.cpp", '#include "../ui/document.h"\n', [
                'engine/planted.cpp:1: includes "../ui/document.h" (ui/document.h) by a path relative to its '
                f'own folder; project headers are included by their path from the project root {R}',
                'engine/planted.cpp:1: includes "ui/document.h", but engine/ uses only base ' + R,
            ]),
            # A source in a folder the table has no row for.
            ("folder not in the table", "gadgets/gadget.cpp", '#include "base/utf.h"\n', [
                f"gadgets/gadget.cpp: a source in gadgets/, which the layout table does not list {R}",
            ]),
            # platform/ used by sheet/ outside the grid, the one place the table allows it.
            ("platform from sheet/io/", "sheet/io/planted.cpp", '#include "platform/dialogs.h"\n', [
                'sheet/io/planted.cpp:1: includes "platform/dialogs.h", but sheet/ uses platform only in '
                f"sheet/grid/ {R}",
            ]),
        ]
        for title, path, text, expected in cases:
            with self.subTest(title):
                with tempfile.TemporaryDirectory(prefix="quandrelite-layering-") as root:
                    shutil.copytree(self.Pristine, root, dirs_exist_ok=True)
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                        f.write(text)
                    code, output = run_check(root)
                    print(f"--- {title}: exit code {code}\n{output}", end="")
                    self.assertEqual(code, 1, output)
                    faults = output.splitlines()[:-1]  # the last line counts them
                    self.assertEqual(faults, expected, output)


if __name__ == "__main__":
    unittest.main(verbosity=2)
