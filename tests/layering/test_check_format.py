#!/usr/bin/env python3
"""Tests of scripts/check-format on a small repository planted in a temporary
folder with the tree's .clang-format: it names exactly the tracked C and C++
files that differ from the style (one with a space in its name too, however
the files fall into batches), --fix formats them, each of hundreds of
differing files is named once and counted, however the batches' reports
would interleave, and a style file that clang-format cannot read is a
failure, never a pass."""

import os
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
import temp_folders  # noqa: E402

FORMATTED = "int value = 1;\n"
MISFORMATTED = "int  value=1 ;\n"
# Differs only at its end: clang-format writes the caret under that column a
# space at a time, so the report of each such file takes a hundred writes.
MISFORMATTED_LATE = "int value = 1; // " + "x" * 80 + "  \n"

# path -> (content, tracked)
PLANTED = {
    "engine/core/Fine.cpp": (FORMATTED, True),
    "engine/core/Fine.h": ("#pragma once\n" + FORMATTED, True),
    "engine/core/Bad.cpp": (MISFORMATTED, True),
    "engine/platform/Bad.c": (MISFORMATTED, True),
    "game/with space/Bad Name.h": (MISFORMATTED, True),
    "game/Untracked.cpp": (MISFORMATTED, False),
    "notes/Bad.txt": (MISFORMATTED, True),
}
# Enough formatted files that the planted ones fall into several batches.
PLANTED.update({"engine/many/File%03d.cpp" % n: (FORMATTED, True) for n in range(150)})


class CheckFormatTest(unittest.TestCase):
    def setUp(self):
        self.root = temp_folders.make("check-format")
        self.addCleanup(shutil.rmtree, self.root, True)
        os.mkdir(os.path.join(self.root, "scripts"))
        shutil.copy(os.path.join(ROOT, "scripts", "check-format"), os.path.join(self.root, "scripts"))
        shutil.copy(os.path.join(ROOT, ".clang-format"), self.root)
        tracked = []
        for path, (content, track) in PLANTED.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(content)
            if track:
                tracked.append(path)
        subprocess.run(["git", "init", "-q", self.root], check=True)
        subprocess.run(["git", "-C", self.root, "add", "--"] + tracked, check=True)

    def check(self, *arguments):
        return subprocess.run([os.path.join(self.root, "scripts", "check-format")] + list(arguments),
                              capture_output=True, text=True)

    def test_names_exactly_the_files_that_differ_and_fix_formats_them(self):
        result = self.check()
        self.assertEqual(1, result.returncode, result.stderr)
        named = sorted(line.split(": ", 2)[2] for line in result.stdout.splitlines())
        self.assertEqual(["engine/core/Bad.cpp", "engine/platform/Bad.c", "game/with space/Bad Name.h"], named)
        self.assertIn("3 file(s) differ", result.stderr)

        self.assertEqual(0, self.check("--fix").returncode)
        for path in ("engine/core/Bad.cpp", "engine/platform/Bad.c", "game/with space/Bad Name.h"):
            with open(os.path.join(self.root, path)) as f:
                self.assertEqual(FORMATTED, f.read(), path)
        with open(os.path.join(self.root, "game/Untracked.cpp")) as f:
            self.assertEqual(MISFORMATTED, f.read(), "an untracked file is not the tree's")
        result = self.check()
        self.assertEqual(0, result.returncode, result.stdout + result.stderr)
        self.assertEqual("", result.stdout + result.stderr)

    def test_names_each_of_many_differing_files_once(self):
        # Batches that ran at once wrote their reports, in many small writes
        # each, into one pipe: names of no file and a wrong count.
        many = ["engine/misformatted/File%03d.cpp" % n for n in range(300)]
        many += ["game/with space/Misformatted %d.h" % n for n in range(10)]
        for path in many:
            os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
            with open(os.path.join(self.root, path), "w") as f:
                f.write(MISFORMATTED_LATE)
        subprocess.run(["git", "-C", self.root, "add", "--"] + many, check=True)
        expected = sorted(many + ["engine/core/Bad.cpp", "engine/platform/Bad.c", "game/with space/Bad Name.h"])
        prefix = "check-format: differs from the style file's format: "
        result = self.check()
        self.assertEqual(1, result.returncode, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual([], [line for line in lines if not line.startswith(prefix)])
        self.assertEqual(expected, sorted(line[len(prefix):] for line in lines))
        self.assertEqual("check-format: %d file(s) differ; scripts/check-format --fix formats them\n" % len(expected),
                         result.stderr)

    def test_a_style_file_clang_format_cannot_read_fails(self):
        with open(os.path.join(self.root, ".clang-format"), "w") as f:
            f.write("BasedOnStyle: [unclosed\n")
        result = self.check()
        self.assertEqual(2, result.returncode, result.stdout + result.stderr)
        self.assertIn("clang-format failed", result.stderr)


if __name__ == "__main__":
    unittest.main()
