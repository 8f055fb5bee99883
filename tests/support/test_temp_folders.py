#!/usr/bin/env python3
"""The tests' temporary folders are swept alike from C++ (TempDirectory.h,
through the program given) and from Python (temp_folders.py): in a parent
planted with folders of a gone maker, of a live one and with names that only
look like theirs, each sweep removes exactly the gone maker's folders, and
leaves none of its own.

    test_temp_folders.py TEMP_FOLDER_MAKER"""

import os
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import temp_folders  # noqa: E402

MAKER = None


def gone_process():
    """The id and start of a process that has ended."""
    process = subprocess.Popen(["cat"], stdin=subprocess.PIPE)
    start = temp_folders.start_of(process.pid)
    process.stdin.close()
    process.wait()
    return process.pid, start


# (name, what it is: "folder", "file" or "link" to a folder, whether a sweep
# removes it), made by a process that is gone ({gone} started at {gone_start})
# or by this one ({live}, {live_start}).
PLANTED = [
    ("cobalt-keep-test.{gone}.{gone_start}.AbC123", "folder", True),
    ("cobalt-keep-e2e.{gone}.{gone_start}.abc_de12", "folder", True),
    ("cobalt-keep-layering-build.{gone}.{gone_start}.x1y2z3w4", "folder", True),
    ("cobalt-keep-test.{live}.{live_start}.AbC123", "folder", False),
    # The id was taken again by a later process.
    ("cobalt-keep-test.{live}.1{live_start}.AbC123", "folder", True),
    # As older runs named them.
    ("cobalt-keep-test-AbC123", "folder", False),
    ("cobalt-keep-test.{gone}.AbC123", "folder", False),
    ("cobalt-keep-Test.{gone}.{gone_start}.AbC123", "folder", False),
    ("cobalt-keep-.{gone}.{gone_start}.AbC123", "folder", False),
    ("cobalt-keep-test.{gone}.{gone_start}.", "folder", False),
    ("cobalt-keep-test.{gone}.{gone_start}.Ab.C123", "folder", False),
    ("cobalt-keep-test.x{gone}.{gone_start}.AbC123", "folder", False),
    ("cobalt-keep-test.1234567890{gone}.{gone_start}.AbC123", "folder", False),  # longer than any process id
    ("other-test.{gone}.{gone_start}.AbC123", "folder", False),
    ("cobalt-keep-test.{gone}.{gone_start}.AbCfil", "file", False),
    ("cobalt-keep-test.{gone}.{gone_start}.AbClnk", "link", False),
]


class SweepTest(unittest.TestCase):
    def setUp(self):
        self.parent = temp_folders.make("sweep-test")
        self.addCleanup(shutil.rmtree, self.parent)
        target = os.path.join(self.parent, "target")
        os.mkdir(target)
        gone, gone_start = gone_process()
        live = os.getpid()
        self.kept = {"target"}
        for name, kind, swept in PLANTED:
            name = name.format(gone=gone, gone_start=gone_start, live=live, live_start=temp_folders.start_of(live))
            path = os.path.join(self.parent, name)
            if kind == "folder":
                os.makedirs(os.path.join(path, "inside"))
                with open(os.path.join(path, "inside", "file"), "w") as f:
                    f.write("planted")
            elif kind == "file":
                with open(path, "w") as f:
                    f.write("planted")
            else:
                os.symlink(target, path)
            if not swept:
                self.kept.add(name)

    def test_the_python_sweep(self):
        temp_folders.sweep(self.parent)
        self.assertEqual(self.kept, set(os.listdir(self.parent)))
        with temp_folders.folder("check", self.parent) as made:
            pid = os.getpid()
            self.assertTrue(os.path.basename(made).startswith("cobalt-keep-check.%d.%s." % (pid, temp_folders.start_of(pid))))
            self.assertTrue(temp_folders.NAME.match(os.path.basename(made)))
        self.assertEqual(self.kept, set(os.listdir(self.parent)))

    def test_the_cpp_sweep(self):
        maker = subprocess.Popen([MAKER], env=dict(os.environ, TMPDIR=self.parent), stdout=subprocess.PIPE,
                                 text=True)
        made = os.path.basename(maker.communicate()[0].strip())
        self.assertEqual(0, maker.returncode)
        self.assertEqual(self.kept, set(os.listdir(self.parent)))
        # Named as the Python side names them: gone with its maker.
        self.assertTrue(made.startswith("cobalt-keep-test.%d." % maker.pid), made)
        self.assertTrue(temp_folders.abandoned(made), made)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    MAKER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
