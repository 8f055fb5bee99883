"""The Python tests' temporary folders, named, held and swept as
tests/support/TempDirectory.h does for the C++ tests: a folder is
"cobalt-keep-<kind>.<pid>.<start>.<random>" in TMPDIR (or the parent given),
naming the process that made it by its id and its start (clock ticks after
boot, from /proc/<pid>/stat: an id can be taken again by a later process),
and its maker holds a lock (flock) on a descriptor of it until the folder is
removed or the process ends. The maker removes it; one whose maker is gone (a
test killed mid-run) is removed when a process next makes a folder in that
parent, and a folder of a live process never is: it goes only when its
name's process is known to be gone and its lock can be taken. Each alone can
be wrong: a maker in another PID namespace names its folder by an id that
means another process here, and the folders of older runs, or on a file
system without locks, have no lock. What cannot be told (/proc unread for
want of descriptors, a folder that does not open) is kept."""

import atexit
import contextlib
import errno
import fcntl
import os
import re
import shutil
import tempfile

NAME = re.compile(r"^cobalt-keep-[a-z0-9-]{1,64}\.(\d{1,9})\.(\d{1,20})\.[A-Za-z0-9_]{1,64}$")
# Locks are advisory and a few file systems have none: there the name alone
# tells.
LOCKS_UNSUPPORTED = (errno.ENOLCK, errno.EINVAL, errno.EOPNOTSUPP)
_swept = set()
_held = {}  # path of each folder this process made and holds: its descriptor


def start_of(pid):
    """The start of the process, field 22 of /proc/<pid>/stat, or None when
    there is no such process (ENOENT, ESRCH); OSError when /proc cannot say
    (any other failure, such as no descriptor left to read it with)."""
    try:
        with open("/proc/%s/stat" % pid, "rb") as f:
            text = f.read()
    except (FileNotFoundError, ProcessLookupError):
        return None
    # The fields after the command name, which may hold anything, start with
    # field 3.
    fields = text[text.rfind(b")") + 1:].split()
    if b")" not in text or len(fields) < 20:
        raise OSError(errno.EIO, "not a process's stat", "/proc/%s/stat" % pid)
    return fields[19].decode()


def maker_gone(name):
    """Whether name is one of these folders and its process is known to be
    gone: /proc has no process of that id, or one of another start."""
    match = NAME.match(name)
    if not match:
        return False
    try:
        return start_of(match.group(1)) != match.group(2)
    except OSError:
        return False


def _same(a, b):
    return (a.st_dev, a.st_ino) == (b.st_dev, b.st_ino)


def _remove_unless_held(path):
    """Removes the folder at path, this user's own, unless a live maker holds
    its lock; the sweep holds the lock while the folder goes."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW)
    except OSError:
        return  # not a folder, or not one that can be told
    try:
        opened = os.fstat(fd)
        if opened.st_uid != os.geteuid():
            return
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError as error:
            if error.errno not in LOCKS_UNSUPPORTED:
                return
        if _same(opened, os.lstat(path)):
            shutil.rmtree(path, ignore_errors=True)
    except OSError:
        pass
    finally:
        os.close(fd)


def sweep(parent):
    """Removes the folders in parent whose maker is gone."""
    try:
        names = os.listdir(parent)
    except OSError:
        return
    for name in names:
        if maker_gone(name):
            _remove_unless_held(os.path.join(parent, name))


def make(kind, parent=None):
    """A new folder of this process in parent (TMPDIR by default), held until
    it is removed through folder() or until_exit(), or the process ends; the
    first in each parent sweeps it first. A caller of make() removes the
    folder itself."""
    parent = parent or tempfile.gettempdir()
    if parent not in _swept:
        _swept.add(parent)
        sweep(parent)
    pid = os.getpid()
    try:
        start = start_of(pid)
    except OSError:
        start = None
    # A start that cannot be read is written 0: the name stays well formed,
    # and a sweep then goes by the lock.
    prefix = "cobalt-keep-%s.%d.%s." % (kind, pid, start or 0)
    for _ in range(8):
        path = tempfile.mkdtemp(prefix=prefix, dir=parent)
        # A sweep that reads the name as another process's may take the
        # folder before the lock is ours; then the name leads nowhere.
        try:
            fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW)
        except FileNotFoundError:
            continue
        except OSError:
            os.rmdir(path)
            raise
        try:
            fcntl.flock(fd, fcntl.LOCK_EX)
        except OSError as error:
            if error.errno not in LOCKS_UNSUPPORTED:
                os.close(fd)
                os.rmdir(path)
                raise
        try:
            ours = _same(os.fstat(fd), os.lstat(path))
        except FileNotFoundError:
            ours = False
        if ours:
            _held[path] = fd
            return path
        os.close(fd)
    raise OSError(errno.EAGAIN, "each new folder was swept", prefix)


def _remove(path):
    """Removes a folder of make() with everything in it, then lets go of its
    lock."""
    shutil.rmtree(path, ignore_errors=True)
    fd = _held.pop(path, None)
    if fd is not None:
        os.close(fd)


def until_exit(kind, parent=None):
    """A new folder, removed with everything in it when the process exits."""
    path = make(kind, parent)
    atexit.register(_remove, path)
    return path


@contextlib.contextmanager
def folder(kind, parent=None):
    """A new folder, removed with everything in it when the block ends."""
    path = make(kind, parent)
    try:
        yield path
    finally:
        _remove(path)
