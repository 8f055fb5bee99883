#!/usr/bin/env python3
"""The tests' temporary folders are held and swept alike from C++
(TempDirectory.h, through the program given) and from Python
(temp_folders.py): in a parent planted with folders of a gone maker, of a
live one, of a gone maker's name whose lock a live process holds, and with
names that only look like theirs, each sweep removes exactly the unheld
folders of gone makers, holds the lock of the folder it makes and leaves none
of its own; a sweep with its descriptors all but used up, or one that /proc
refuses, keeps a live process's folder.

    test_temp_folders.py TEMP_FOLDER_MAKER"""

import fcntl
import os
import resource
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import temp_folders  # noqa: E402

MAKER = None

# Holds the lock of the folder given until its standard input ends, as a
# maker in another PID namespace would, whose id means another process here.
HOLDER = """
import fcntl, os, sys
fcntl.flock(os.open(sys.argv[1], os.O_RDONLY | os.O_DIRECTORY), fcntl.LOCK_EX)
print(flush=True)
sys.stdin.read()
"""

# Takes every descriptor its limit allows but one and sweeps the parent
# given, then says whether the name given is judged gone with none free.
ONE_DESCRIPTOR_FREE = """
import os, sys
sys.path.insert(0, sys.argv[1])
import temp_folders
taken = []
try:
    while True:
        taken.append(os.dup(0))
except OSError:
    os.close(taken.pop())
temp_folders.sweep(sys.argv[2])
taken.append(os.dup(0))
print(temp_folders.maker_gone(sys.argv[3]))
"""


def gone_process():
    """The id and start of a process that has ended."""
    process = subprocess.Popen(["cat"], stdin=subprocess.PIPE)
    start = temp_folders.start_of(process.pid)
    process.stdin.close()
    process.wait()
    return process.pid, start


def held(path):
    """Whether a live process holds the lock of the folder."""
    fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return False
    except BlockingIOError:
        return True
    finally:
        os.close(fd)


def low_descriptor_limit():
    resource.setrlimit(resource.RLIMIT_NOFILE, (32, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))


# (name, what it is: "folder", "held" folder, "file" or "link" to a folder,
# whether a sweep removes it), made by a process that is gone ({gone} started
# at {gone_start}) or by this one ({live}, {live_start}).
PLANTED = [
    ("cobalt-keep-test.{gone}.{gone_start}.AbC123", "folder", True),
    ("cobalt-keep-e2e.{gone}.{gone_start}.abc_de12", "folder", True),
    ("cobalt-keep-layering-build.{gone}.{gone_start}.x1y2z3w4", "folder", True),
    ("cobalt-keep-test.{live}.{live_start}.AbC123", "folder", False),
    ("cobalt-keep-test.{gone}.{gone_start}.HeLd12", "held", False),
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
            if kind in ("folder", "held"):
                os.makedirs(os.path.join(path, "inside"))
                with open(os.path.join(path, "inside", "file"), "w") as f:
                    f.write("planted")
            elif kind == "file":
                with open(path, "w") as f:
                    f.write("planted")
            else:
                os.symlink(target, path)
            if kind == "held":
                holder = subprocess.Popen([sys.executable, "-c", HOLDER, path], stdin=subprocess.PIPE,
                                          stdout=subprocess.PIPE)
                self.addCleanup(holder.wait)
                self.addCleanup(holder.stdin.close)
                self.addCleanup(holder.stdout.close)
                holder.stdout.readline()
            if not swept:
                self.kept.add(name)

    def test_the_python_sweep(self):
        temp_folders.sweep(self.parent)
        self.assertEqual(self.kept, set(os.listdir(self.parent)))
        with temp_folders.folder("check", self.parent) as made:
            pid = os.getpid()
            self.assertTrue(os.path.basename(made).startswith("cobalt-keep-check.%d.%s." % (pid, temp_folders.start_of(pid))))
            self.assertTrue(temp_folders.NAME.match(os.path.basename(made)))
            self.assertTrue(held(made))
        self.assertEqual(self.kept, set(os.listdir(self.parent)))

    def test_the_cpp_sweep(self):
        maker = subprocess.Popen([MAKER], env=dict(os.environ, TMPDIR=self.parent), stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True)
        made = maker.stdout.readline().strip()
        self.assertTrue(made and held(made), made)
        maker.communicate()
        self.assertEqual(0, maker.returncode)
        self.assertEqual(self.kept, set(os.listdir(self.parent)))
        # Named as the Python side names them: gone with its maker.
        made = os.path.basename(made)
        self.assertTrue(made.startswith("cobalt-keep-test.%d." % maker.pid), made)
        self.assertTrue(temp_folders.maker_gone(made), made)

    def test_a_live_folder_whose_maker_proc_cannot_tell(self):
        # A live process's folder that a sweep could remove with one
        # descriptor: it holds no folder of its own. With all descriptors but
        # one taken, the removal too would fail; with /proc refused, nothing
        # but the judgement of its maker keeps it.
        live = "cobalt-keep-test.%d.%s.FlAt12" % (os.getpid(), temp_folders.start_of(os.getpid()))
        file = os.path.join(self.parent, live, "file")
        for case, command, limit, says in [
            ("python, one descriptor free", [sys.executable, "-c", ONE_DESCRIPTOR_FREE, HERE, self.parent, live],
             low_descriptor_limit, "False\n"),
            ("c++, one descriptor free", [MAKER, "--one-descriptor-free"], low_descriptor_limit, ""),
            ("c++, /proc refused", [MAKER, "--proc-refused"], None, ""),
        ]:
            with self.subTest(case):
                os.makedirs(os.path.dirname(file), exist_ok=True)
                with open(file, "w") as f:
                    f.write("planted")
                swept = subprocess.run(command, env=dict(os.environ, TMPDIR=self.parent), preexec_fn=limit,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
                if swept.returncode == 77:
                    self.skipTest(swept.stdout.strip())
                self.assertEqual((0, says), (swept.returncode, swept.stdout))
                self.assertTrue(os.path.isfile(file))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    MAKER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
