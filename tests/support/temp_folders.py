"""The Python tests' temporary folders, named and swept as
tests/support/TempDirectory.h does for the C++ tests: a folder is
"cobalt-keep-<kind>.<pid>.<start>.<random>" in TMPDIR (or the parent given),
naming the process that made it by its id and its start (clock ticks after
boot, from /proc/<pid>/stat: an id can be taken again by a later process).
The maker removes it; one whose maker is gone (a test killed mid-run) is
removed when a process next makes a folder in that parent, and a folder of
a live process never is."""

import atexit
import contextlib
import os
import re
import shutil
import stat
import tempfile

NAME = re.compile(r"^cobalt-keep-[a-z0-9-]{1,64}\.(\d{1,9})\.(\d{1,20})\.[A-Za-z0-9_]{1,64}$")
_swept = set()


def start_of(pid):
    """The start of the process, field 22 of /proc/<pid>/stat, or None when
    there is no such process."""
    try:
        with open("/proc/%s/stat" % pid) as f:
            text = f.read()
    except OSError:
        return None
    # The fields after the command name, which may hold anything, start with
    # field 3.
    return text[text.rindex(")") + 2:].split()[19]


def abandoned(name):
    """Whether name is one of these folders and its maker is gone."""
    match = NAME.match(name)
    return bool(match) and start_of(match.group(1)) != match.group(2)


def sweep(parent):
    """Removes the folders in parent whose maker is gone (this user's own)."""
    try:
        names = os.listdir(parent)
    except OSError:
        return
    for name in names:
        if not abandoned(name):
            continue
        path = os.path.join(parent, name)
        try:
            info = os.lstat(path)
        except OSError:
            continue
        if stat.S_ISDIR(info.st_mode) and info.st_uid == os.geteuid():
            shutil.rmtree(path, ignore_errors=True)


def make(kind, parent=None):
    """A new folder of this process in parent (TMPDIR by default); the first
    in each parent sweeps it first. The caller removes it."""
    parent = parent or tempfile.gettempdir()
    if parent not in _swept:
        _swept.add(parent)
        sweep(parent)
    pid = os.getpid()
    return tempfile.mkdtemp(prefix="cobalt-keep-%s.%d.%s." % (kind, pid, start_of(pid)), dir=parent)


def until_exit(kind, parent=None):
    """A new folder, removed with everything in it when the process exits."""
    path = make(kind, parent)
    atexit.register(shutil.rmtree, path, True)
    return path


@contextlib.contextmanager
def folder(kind, parent=None):
    """A new folder, removed with everything in it when the block ends."""
    path = make(kind, parent)
    try:
        yield path
    finally:
        shutil.rmtree(path, ignore_errors=True)
