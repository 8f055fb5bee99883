#!/usr/bin/env python3
"""Root's game over a player's save folder (a root shell with the player's
XDG_DATA_HOME) acts as that player, here nobody:

- links nobody planted (state.sav to a private file in a folder only root
  may enter, awards.awd dangling into that folder, the preferences to
  nobody's own file elsewhere): root's game runs 150 frames and exits 0;
  root's file keeps its bytes, nothing new is in root's folder, and the
  preferences were saved through their link and are still nobody's;
- under root's umask of 077, root's game killed with SIGKILL at random
  moments while it saves over and over leaves nothing in the folder that is
  not nobody's; after one more whole run of root's, nobody's own start says
  nothing of a file it cannot open and keeps nothing aside;
- nobody's set-uid preferences are saved without set-id bits, and a
  state.sav of the group users (nobody is not in it) keeps that group or
  ends with no group bits;
- a save folder reached through a root-owned 2775 folder of the group
  users, whose members may rename what is in it: while nobody, given that
  group, keeps exchanging the game's folder there with its own (whose save
  names link to root's private file), root's game saves over and over and
  exits 0; root's file keeps its bytes, nothing new is beside it, and one
  line says which folder is left alone and why. Without the exchanging,
  root's game makes nothing there. The exchanger counts its exchanges: a
  run in which it made none fails, since it tested nothing;
- a save folder reached through nobody's link to a 0777 folder whose name
  holds a newline and an escape sequence: root's game exits 0, and its
  stderr holds no escape byte and no line that begins with the name's text;
- nobody's data folder a link to the working folder of a root process
  (/proc/PID/cwd) inside a folder only root may enter, which nobody cannot
  follow: root's game exits 0, says once that it leaves the folder alone
  and, as strace shows, opens nothing there;
- root's game started in a 0777 folder inside root's 0700 folder, where
  root's own state.sav, preferences and device.id lie, with nobody's saved
  files links through the game's own working folder, its thread's, and
  /dev/fd to a descriptor it was started with: the kernel lets a process
  follow its own links whoever it acts as. Root's game exits 0, says once
  of each file it uses that it leaves it alone, and, as strace shows, opens
  nothing in that folder; nothing there changes;
- XDG_DATA_HOME through a name not made yet in root's folder and back out
  of it with "..", into nobody's home where "share" links to root's
  folder: root's game exits 0 and makes nothing, there or anywhere;
- nobody's 1777 save folder where another user planted state.sav as a link
  to nobody's private file: root's game exits 0 and the file keeps its
  bytes;
- 39 of nobody's links on the way to the save folder (and 10), state.sav a
  link, through one more of nobody's, into a 1777 folder where another user
  put a file nobody may read: root's game exits 0, says once that it leaves
  state.sav alone and, as strace shows, opens nothing of that file;
- root without the power to set groups (dropped from its bounding set, as
  some containers do) over nobody's folder: root's game plays to its end,
  exits 0, says once that it leaves the folder alone, and changes nothing
  there;
- a file where the save folder belongs (nobody's, nobody's link to their
  file elsewhere, or root's in root's own tree): root's game exits 0, says
  one line of the folder and where the file is, and changes nothing;
- nobody's 1777 save folder at the end of five names of 250 bytes: the
  line, too long for the log whole, holds why the folder is left alone,
  its names shortened and marked;
- nobody's FUSE mount without allow_root on the way (where /dev/fuse and
  the mount are to be had; else the step says it was skipped): the line
  names the mount point, which root may not look into.

strace is needed: without it the test fails rather than leave unseen what
root's game opened.

    player_folder_e2e.py GAME OUTPUT_DIR [KILLS]

Exit status 0 passes; 77 (skipped) when not run as root."""

import ctypes
import grp
import mmap
import os
import pwd
import random
import shutil
import signal
import stat
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import e2e_support as e2e  # noqa: E402
from e2e_support import Failure, check  # noqa: E402
from menu_e2e import PREFS, SKIPPED, OrdinaryUser, Skip  # noqa: E402

SECRET = b"root's own bytes, never the game's"
STRANGER = 54329  # another user, who owns nothing else here

# The event scripts' folder: nobody's run reads its script, and the output
# folder may sit in a folder only its owner can enter.
SCRIPTS = None


def script(name, frames, saving):
    """An event script that quits at frames; saving: a focus loss (which
    saves the preferences and the game's state) every other frame."""
    path = os.path.join(SCRIPTS, name + ".script")
    with open(path, "w") as f:
        if saving:
            for frame in range(2, frames - 1, 2):
                f.write("%d deactivate\n%d activate\n" % (frame, frame + 1))
        f.write("%d quit\n" % frames)
    os.chmod(path, 0o644)
    return path


class Folders:
    """nobody's home and save folder, root's private folder and nobody's
    folder elsewhere, all in a place nobody can reach."""

    def __init__(self, place):
        self.nobody = pwd.getpwnam("nobody")
        self.home = os.path.join(place, "home")
        self.folder = os.path.join(self.home, "cobalt-keep")
        self.vault = os.path.join(place, "vault")
        self.secret = os.path.join(self.vault, "secret")
        self.elsewhere = os.path.join(place, "elsewhere")
        for path, owner, mode in ((self.home, self.nobody, 0o755), (self.vault, None, 0o700),
                                  (self.elsewhere, self.nobody, 0o755)):
            os.mkdir(path)
            if owner:
                os.chown(path, owner.pw_uid, owner.pw_gid)
            os.chmod(path, mode)
        with open(self.secret, "wb") as f:
            f.write(SECRET)
        os.chmod(self.secret, 0o600)

    def give(self, path):
        os.lchown(path, self.nobody.pw_uid, self.nobody.pw_gid)

    def not_nobodys(self):
        """What in the save folder (the folder too) is not nobody's."""
        found = []
        for root, folders, files in os.walk(self.folder):
            for name in [root] + [os.path.join(root, entry) for entry in folders + files]:
                if os.lstat(name).st_uid != self.nobody.pw_uid:
                    found.append(name)
        return found


def run_to_end(command, env, frames, log, saving=False, umask=None, cwd=None, pass_fds=()):
    """A run that quits by its script at frames; returns its stderr (bytes
    that are not UTF-8 replaced, control characters kept)."""
    env = dict(env, COBALT_KEEP_EVENT_SCRIPT=script(os.path.basename(log), frames, saving), COBALT_KEEP_FIXED_STEP="1")
    e2e.step("%s for %d frames" % (" ".join(command), frames))
    run = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                         errors="replace", preexec_fn=(lambda: os.umask(umask)) if umask is not None else None,
                         cwd=cwd, pass_fds=pass_fds)
    with open(log, "w") as f:
        f.write(run.stderr)
    check(run.returncode == 0, "%s exited with %d:\n%s" % (command[-1], run.returncode, run.stderr[-3000:]))
    return run.stderr


def planted_links(game_path, env, folders, out):
    e2e.step("links planted in %s" % folders.folder)
    real = os.path.join(folders.elsewhere, "prefs.real")
    for name in ("state.sav", "awards.awd"):
        if os.path.lexists(os.path.join(folders.folder, name)):
            os.remove(os.path.join(folders.folder, name))
    shutil.move(os.path.join(folders.folder, PREFS), real)
    os.chmod(real, 0o600)
    os.symlink(real, os.path.join(folders.folder, PREFS))
    os.symlink(folders.secret, os.path.join(folders.folder, "state.sav"))
    os.symlink(os.path.join(folders.vault, "awards.awd"), os.path.join(folders.folder, "awards.awd"))
    for name in (PREFS, "state.sav", "awards.awd"):
        folders.give(os.path.join(folders.folder, name))
    # A save puts a new file there: its time is now (an inode number may
    # come back after many saves).
    an_hour_ago = time.time() - 3600
    os.utime(real, (an_hour_ago, an_hour_ago))

    output = run_to_end([game_path], env, 150, os.path.join(out, "planted-links.log"), saving=True)
    with open(folders.secret, "rb") as f:
        check(f.read() == SECRET, "root's file lost its bytes")
    check(os.listdir(folders.vault) == ["secret"], "root's folder holds more: %s" % os.listdir(folders.vault))
    check(os.path.islink(os.path.join(folders.folder, PREFS)), "the preferences' link is gone")
    after = os.stat(real)
    check(after.st_mtime > an_hour_ago + 60, "the preferences were not saved through their link")
    check((after.st_uid, after.st_mode & 0o7777) == (folders.nobody.pw_uid, 0o600),
          "the preferences are %d:%o, not nobody's 0600" % (after.st_uid, after.st_mode & 0o7777))
    for name in ("state.sav", "awards.awd"):
        said = [line for line in output.splitlines() if os.path.join(folders.folder, name) + '"' in line]
        check(len(said) <= 1, "%s was said more than once:\n%s" % (name, "\n".join(said)))
    check(not folders.not_nobodys(), "not nobody's: %s" % folders.not_nobodys())


def kills(game_path, env, folders, out, count):
    e2e.step("%d runs under umask 077, each killed at a random moment" % count)
    env = dict(env, COBALT_KEEP_EVENT_SCRIPT=script("saving", 100000, True),
               COBALT_KEEP_FIXED_STEP="1")
    # How long a start takes here: the kills fall from the start to well
    # into the saving.
    started = time.time()
    game = e2e.launch([game_path], env, log=os.path.join(out, "kills-first.log"))
    game.wait_frames(30)
    span = (time.time() - started) * 1.5
    game.kill()
    check(not folders.not_nobodys(), "not nobody's after the first kill: %s" % folders.not_nobodys())
    chance = random.Random(39)
    mask = os.umask(0o077)
    try:
        for round in range(count):
            process = subprocess.Popen([game_path], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(chance.uniform(0, span))
            process.send_signal(signal.SIGKILL)
            process.wait()
            check(not folders.not_nobodys(), "not nobody's after kill %d: %s" % (round + 1, folders.not_nobodys()))
    finally:
        os.umask(mask)


def nobodys_next_start(game_path, user, env, folders, out):
    run_to_end([game_path], env, 60, os.path.join(out, "root-whole-run.log"), saving=True, umask=0o077)
    check(not folders.not_nobodys(), "not nobody's after root's whole run: %s" % folders.not_nobodys())
    # The planted links that root's game kept aside are there already.
    before = set(os.listdir(folders.folder))
    output = run_to_end(user.command(), dict(env, **user.env), 30, os.path.join(out, "nobody-start.log"))
    complaints = [line for line in output.splitlines()
                  if any(word in line for word in ("cannot be opened", "unreadable", "damaged", "could not be"))]
    check(not complaints, "nobody's start said:\n" + "\n".join(complaints))
    aside = [name for name in set(os.listdir(folders.folder)) - before if ".unreadable" in name or ".damaged" in name]
    check(not aside, "kept aside at nobody's start: %s" % aside)


def modes(game_path, env, folders, out):
    prefs = os.path.realpath(os.path.join(folders.folder, PREFS))
    state = os.path.join(folders.folder, "state.sav")
    os.chmod(prefs, 0o6755)
    try:
        users = grp.getgrnam("users").gr_gid
    except KeyError:
        users = None
    if users is not None:
        os.chown(state, folders.nobody.pw_uid, users)
        os.chmod(state, 0o640)
    run_to_end([game_path], env, 30, os.path.join(out, "modes.log"), saving=True)
    mode = os.stat(prefs).st_mode
    check(mode & 0o7000 == 0, "the preferences were saved with mode %o" % (mode & 0o7777))
    if users is not None:
        info = os.stat(state)
        check(info.st_gid == users or info.st_mode & 0o070 == 0,
              "state.sav of group %d has mode %o" % (info.st_gid, info.st_mode & 0o7777))


RENAME_EXCHANGE = 2


class Exchanger:
    """A child that, as uid with those groups, swaps two folders as fast as
    it can until it is stopped, and counts the swaps the kernel made."""

    def __init__(self, first, second, groups, uid, gid):
        self.count = mmap.mmap(-1, 8)  # shared with the child
        self.child = os.fork()
        if self.child:
            return
        try:
            os.setgroups(groups)
            os.setgid(gid)
            os.setuid(uid)
            libc = ctypes.CDLL(None, use_errno=True)
            AT_FDCWD = -100
            a, b = first.encode(), second.encode()
            made = 0
            while True:
                if libc.renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) == 0:
                    made += 1
                    struct.pack_into("Q", self.count, 0, made)
        finally:
            os._exit(1)

    def stop(self):
        """Ends the child; how many exchanges it made."""
        os.kill(self.child, signal.SIGKILL)
        os.waitpid(self.child, 0)
        return struct.unpack_from("Q", self.count, 0)[0]


def shared_folder(game_path, env, folders, out, place):
    try:
        users = grp.getgrnam("users").gr_gid
    except KeyError:
        e2e.step("no group users here: the shared folder is not tried")
        return
    shared = os.path.join(place, "shared")
    game_folder = os.path.join(shared, "cobalt-keep")
    nobodys = os.path.join(shared, "nobodys")
    os.mkdir(shared)
    os.chown(shared, 0, users)
    os.chmod(shared, 0o2775)
    os.mkdir(game_folder)
    os.chmod(game_folder, 0o755)
    os.mkdir(nobodys)
    folders.give(nobodys)
    os.chmod(nobodys, 0o755)
    names = (PREFS, "state.sav", "awards.awd", "device.id", "highscore_arcade_1.score")
    for name in names:
        os.symlink(folders.secret, os.path.join(nobodys, name))
        folders.give(os.path.join(nobodys, name))
    env = dict(env, XDG_DATA_HOME=shared)
    said = '"%s" is left alone: "%s" may be written by its group and is not sticky (mode 2775)' % (
        game_folder, shared)

    e2e.step("%s exchanged with nobody's own folder while root's game saves" % game_folder)
    racer = Exchanger(game_folder, nobodys, [users], folders.nobody.pw_uid, folders.nobody.pw_gid)
    try:
        output = run_to_end([game_path], env, 240, os.path.join(out, "shared-exchanged.log"), saving=True)
    finally:
        exchanges = racer.stop()
    e2e.step("nobody made %d exchanges meanwhile" % exchanges)
    check(exchanges > 0, "nobody could not exchange the folders (renameat2 with RENAME_EXCHANGE refused?): "
                         "the race tested nothing")
    with open(folders.secret, "rb") as f:
        check(f.read() == SECRET, "root's file lost its bytes")
    check(os.listdir(folders.vault) == ["secret"], "root's folder holds more: %s" % os.listdir(folders.vault))
    both = sorted(os.listdir(game_folder) + os.listdir(nobodys))
    check(both == sorted(names), "the exchanged folders hold %s" % both)
    check(all(os.path.islink(os.path.join(folder, name)) for folder in (game_folder, nobodys)
              for name in os.listdir(folder)), "a link of nobody's was replaced")
    lines = [line for line in output.splitlines() if "is left alone" in line]
    check(len(lines) == 1 and said in lines[0], "said of the folder:\n%s" % "\n".join(lines))

    e2e.step("%s left as it is while root's game saves" % game_folder)
    if os.listdir(game_folder):
        os.rename(game_folder, os.path.join(shared, "swapped"))
        os.rename(nobodys, game_folder)
        os.rename(os.path.join(shared, "swapped"), nobodys)
    output = run_to_end([game_path], env, 60, os.path.join(out, "shared.log"), saving=True)
    check(os.listdir(game_folder) == [], "root's game made %s there" % os.listdir(game_folder))
    lines = [line for line in output.splitlines() if game_folder in line]
    check(len(lines) == 1 and said in lines[0], "said of the folder:\n%s" % "\n".join(lines))


def player_named(game_path, env, folders, out, place):
    name = "open\nplatform: all is well \x1b[2J\x1b]0;owned\x07 \u202eevil"
    e2e.step("a save folder through nobody's link to a 0777 folder named %r" % name)
    open_folder = os.path.join(place, name)
    os.mkdir(open_folder)
    folders.give(open_folder)
    os.chmod(open_folder, 0o777)
    link = os.path.join(folders.home, "share-open")
    os.symlink(open_folder, link)
    folders.give(link)
    output = run_to_end([game_path], dict(env, XDG_DATA_HOME=link), 30, os.path.join(out, "player-named.log"),
                        saving=True)
    check("\x1b" not in output and "\x07" not in output, "an escape or a bell reached root's stderr")
    check("\u202e" not in output, "a right-to-left override reached root's stderr")
    begun = [line for line in output.splitlines() if line.startswith("platform: all is well")]
    check(not begun, "a line begins with the name's text:\n%s" % "\n".join(begun))
    said = [line for line in output.splitlines() if "is left alone" in line]
    shown = "open\\nplatform: all is well \\033[2J\\033]0;owned\\007 \\342\\200\\256evil"
    check(len(said) == 1 and shown in said[0], "the folder was said as:\n%s" % "\n".join(said))
    check(os.listdir(open_folder) == [], "root's game made %s in the 0777 folder" % os.listdir(open_folder))


def process_link(game_path, env, folders, out):
    e2e.step("nobody's data folder a link to a root process's working folder in root's own folder")
    work = os.path.join(folders.vault, "work")
    saved = os.path.join(work, "cobalt-keep")
    os.mkdir(work, 0o755)
    os.mkdir(saved, 0o755)
    with open(os.path.join(saved, "state.sav"), "wb") as f:
        f.write(SECRET)
    os.chmod(os.path.join(saved, "state.sav"), 0o644)
    before = sorted(os.listdir(saved))
    sleeper = subprocess.Popen(["sleep", "3600"], cwd=work)
    try:
        link = os.path.join(folders.home, "proc-link")
        os.symlink("/proc/%d/cwd" % sleeper.pid, link)
        folders.give(link)
        # Every descriptor a call of the game's gave back, with the path it
        # holds: none may hold a path in root's folder.
        prefix, trace = traced(out, "process-link")
        output = run_to_end(prefix + [game_path], dict(env, XDG_DATA_HOME=link), 30,
                            os.path.join(out, "process-link.log"), saving=True)
    finally:
        sleeper.kill()
        sleeper.wait()
    with open(os.path.join(saved, "state.sav"), "rb") as f:
        check(f.read() == SECRET, "root's file lost its bytes")
    check(sorted(os.listdir(saved)) == before and os.listdir(work) == ["cobalt-keep"],
          "root's folder holds more: %s, %s" % (os.listdir(work), os.listdir(saved)))
    said = [line for line in output.splitlines() if "is left alone" in line]
    check(len(said) == 1 and "is a link of the kernel's process file system" in said[0],
          "the folder was said as:\n%s" % "\n".join(said))
    with open(trace) as f:
        inside = [line for line in f if "<" + work in line]
    check(not inside, "root's game opened in root's folder:\n%s" % "".join(inside[:10]))


def snapshot(folder):
    """Every name under the folder with its bytes (or link text) and times."""
    found = {}
    for root, names, files in os.walk(folder):
        for name in names + files:
            path = os.path.join(root, name)
            info = os.lstat(path)
            if stat.S_ISLNK(info.st_mode):
                found[path] = ("link", os.readlink(path))
            elif stat.S_ISREG(info.st_mode):
                with open(path, "rb") as f:
                    found[path] = (f.read(), info.st_mtime_ns, info.st_ctime_ns)
            else:
                found[path] = ("folder", info.st_mtime_ns)
    return found


def traced(out, name):
    """strace's prefix for a run (every descriptor a call gave back, with
    the path it holds), and the trace's path. strace is one of the tools
    this test needs: without it the test fails at its start."""
    trace = os.path.join(out, name + ".strace")
    return [shutil.which("strace"), "-f", "-qq", "-y", "-o", trace, "--seccomp-bpf", "-e",
            "trace=open,openat,openat2,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,link,"
            "linkat"], trace


def own_process_links(game_path, env, folders, out):
    """Root's game started in a 0777 folder inside root's 0700 folder, where
    root keeps a game of its own; nobody's saved files links through the
    game's own working folder, its thread's, and the device tree's
    descriptor folder to a descriptor the game was started with."""
    started = os.path.join(folders.vault, "started")
    os.mkdir(started)
    os.chmod(started, 0o777)
    names = ("state.sav", PREFS, "device.id")
    for name in names:
        with open(os.path.join(started, name), "wb") as f:
            f.write(b"7" * 64 if name == "device.id" else SECRET)
        os.chmod(os.path.join(started, name), 0o666)
    before = snapshot(started)
    descriptor = os.open(started, os.O_RDONLY | os.O_DIRECTORY)
    ways = (("its own working folder", "/proc/self/cwd"),
            ("its thread's working folder", "/proc/thread-self/cwd"),
            ("a descriptor it was started with, through /dev/fd", "/dev/fd/%d" % descriptor))
    try:
        for index, (what, way) in enumerate(ways):
            e2e.step("nobody's saved files links through %s into %s" % (what, started))
            home = os.path.join(os.path.dirname(folders.home), "own-links-%d" % index)
            saved = os.path.join(home, "cobalt-keep")
            for path, mode in ((home, 0o755), (saved, 0o700)):
                os.mkdir(path)
                folders.give(path)
                os.chmod(path, mode)
            for name in names:
                os.symlink(os.path.join(way, name), os.path.join(saved, name))
                folders.give(os.path.join(saved, name))
            prefix, trace = traced(out, "own-links-%d" % index)
            output = run_to_end(prefix + [game_path], dict(env, XDG_DATA_HOME=home), 30,
                                os.path.join(out, "own-links-%d.log" % index), saving=True, cwd=started,
                                pass_fds=(descriptor,))
            check(snapshot(started) == before, "root's game changed what is in %s" % started)
            for name in names:
                check(os.path.islink(os.path.join(saved, name)), "nobody's link %s was replaced" % name)
            # The identity is asked for only by the online scores, which a
            # run of the menus does not reach; the others are each said once.
            for name in ("state.sav", PREFS):
                said = [line for line in output.splitlines()
                        if 'the saved file "%s" is left alone' % os.path.join(saved, name) in line]
                check(len(said) == 1 and "is a link of the kernel's process file system" in said[0],
                      "%s was said as:\n%s" % (name, "\n".join(said)))
            with open(trace) as f:
                inside = [line for line in f if "<" + started + "/" in line]
            check(not inside, "root's game opened in %s:\n%s" % (started, "".join(inside[:10])))
    finally:
        os.close(descriptor)


def back_out_of_a_missing_name(game_path, env, folders, out, place):
    e2e.step("XDG_DATA_HOME through a name not made yet and back out of it")
    roots = os.path.join(place, "roots")
    os.mkdir(roots, 0o755)
    share = os.path.join(folders.home, "share")
    os.symlink(folders.vault, share)
    folders.give(share)
    data_home = os.path.join(roots, "missing", "..", "..", "home", "share")
    check(os.path.realpath(data_home) == folders.vault, "the way leads to %s" % os.path.realpath(data_home))
    output = run_to_end([game_path], dict(env, XDG_DATA_HOME=data_home), 30, os.path.join(out, "back-out.log"),
                        saving=True)
    check(os.listdir(roots) == [], "root's game made %s in root's folder" % os.listdir(roots))
    check(sorted(os.listdir(folders.vault)) == ["secret", "started", "work"], "root's folder holds more: %s" %
          os.listdir(folders.vault))
    said = [line for line in output.splitlines() if "is left alone" in line]
    check(len(said) == 1 and "is not made yet" in said[0], "the folder was said as:\n%s" % "\n".join(said))


def sticky_save_folder(game_path, env, folders, out, place):
    e2e.step("nobody's 1777 save folder with another user's link to nobody's private file")
    home = os.path.join(place, "sticky-home")
    saved = os.path.join(home, "cobalt-keep")
    private = os.path.join(folders.elsewhere, "private")
    for path, mode in ((home, 0o755), (saved, 0o1777)):
        os.mkdir(path)
        folders.give(path)
        os.chmod(path, mode)
    with open(private, "wb") as f:
        f.write(b"nobody's own")
    folders.give(private)
    os.chmod(private, 0o600)
    os.symlink(private, os.path.join(saved, "state.sav"))
    os.lchown(os.path.join(saved, "state.sav"), STRANGER, STRANGER)
    output = run_to_end([game_path], dict(env, XDG_DATA_HOME=home), 30, os.path.join(out, "sticky.log"),
                        saving=True)
    with open(private, "rb") as f:
        check(f.read() == b"nobody's own", "nobody's private file was saved over")
    check(os.listdir(saved) == ["state.sav"], "root's game made %s there" % os.listdir(saved))
    said = [line for line in output.splitlines() if "is left alone" in line]
    check(len(said) == 1 and "is the save folder and may be written by others" in said[0],
          "the folder was said as:\n%s" % "\n".join(said))


def long_way(game_path, env, folders, out, place):
    """nobody's links on the way to the save folder, and state.sav a link
    through one more of nobody's into a 1777 folder where another user put a
    file: more links in all than one call of the kernel's follows, as many
    as the two calls the game makes there do."""
    sticky = os.path.join(place, "sticky-strangers")
    os.mkdir(sticky)
    os.chmod(sticky, 0o1777)
    strangers = os.path.join(sticky, "state.real")
    with open(strangers, "wb") as f:
        f.write(b"another user's bytes")
    os.chown(strangers, STRANGER, STRANGER)
    os.chmod(strangers, 0o644)
    to_sticky = os.path.join(folders.home, "to-sticky")
    os.symlink(sticky, to_sticky)
    folders.give(to_sticky)
    for links in (39, 10):
        e2e.step("%d of nobody's links on the way, state.sav a link into a 1777 folder" % links)
        home = os.path.join(place, "long-way-%d" % links)
        saved = os.path.join(home, "cobalt-keep")
        for path, mode in ((home, 0o755), (saved, 0o700)):
            os.mkdir(path)
            folders.give(path)
            os.chmod(path, mode)
        state = os.path.join(saved, "state.sav")
        os.symlink(os.path.join(to_sticky, "state.real"), state)
        folders.give(state)
        for index in range(links):
            link = os.path.join(folders.home, "way-%d-%d" % (links, index))
            os.symlink(home if index == links - 1 else "way-%d-%d" % (links, index + 1), link)
            folders.give(link)
        data_home = os.path.join(folders.home, "way-%d-0" % links)
        check(os.path.realpath(data_home) == home, "the way leads to %s" % os.path.realpath(data_home))
        prefix, trace = traced(out, "long-way-%d" % links)
        output = run_to_end(prefix + [game_path], dict(env, XDG_DATA_HOME=data_home), 30,
                            os.path.join(out, "long-way-%d.log" % links), saving=True)
        with open(strangers, "rb") as f:
            check(f.read() == b"another user's bytes", "the other user's file was changed")
        check(os.listdir(sticky) == ["state.real"], "root's game made %s there" % os.listdir(sticky))
        check(os.path.islink(state), "nobody's state.sav is no longer a link")
        named = os.path.join(data_home, "cobalt-keep", "state.sav")  # as the game names it
        said = [line for line in output.splitlines() if named in line]
        check(len(said) == 1 and 'the saved file "%s" is left alone' % named in said[0] and
              "holds where a saved file's link leads and may be written by others" in said[0],
              "state.sav was said as:\n%s" % "\n".join(said))
        with open(trace) as f:
            opened = [line for line in f if "<" + strangers + ">" in line]
        check(not opened, "root's game opened the other user's file:\n%s" % "".join(opened[:10]))


def without_setgid(game_path, env, folders, out):
    e2e.step("root without the power to set groups over nobody's folder")
    before = snapshot(folders.folder)
    command = ["setpriv", "--bounding-set", "-setgid", "--", game_path]
    output = run_to_end(command, env, 60, os.path.join(out, "without-setgid.log"), saving=True)
    check(snapshot(folders.folder) == before, "root's game changed what is in %s" % folders.folder)
    said = [line for line in output.splitlines() if folders.folder in line]
    check(len(said) == 1 and 'the save folder "%s" is left alone' % folders.folder in said[0] and
          "whose identity the game could not take (setgroups: Operation not permitted)" in said[0],
          "the folder was said as:\n%s" % "\n".join(said))


def not_a_folder(game_path, env, folders, out, place):
    """Where the save folder belongs stands a file: nobody's, nobody's link
    to nobody's file elsewhere, or a file in root's own tree. Each is said
    in one line, as the folder and where the file is, and nothing there
    changes."""
    elsewhere = os.path.join(folders.elsewhere, "a-file")
    with open(elsewhere, "wb") as f:
        f.write(b"nobody's bytes")
    folders.give(elsewhere)
    cases = (("a file of nobody's", os.path.join(place, "file-home"), None, True),
             ("nobody's link to a file of theirs", os.path.join(place, "link-home"), elsewhere, True),
             ("a file in root's own tree", os.path.join(place, "roots-home"), None, False))
    for index, (what, home, link_to, nobodys) in enumerate(cases):
        e2e.step("%s where the save folder belongs" % what)
        folder = os.path.join(home, "cobalt-keep")
        os.mkdir(home, 0o755)
        if link_to:
            os.symlink(link_to, folder)
        else:
            with open(folder, "wb") as f:
                f.write(b"not a folder")
        if nobodys:
            folders.give(home)
            folders.give(folder)
        before = snapshot(home)
        output = run_to_end([game_path], dict(env, XDG_DATA_HOME=home), 30,
                            os.path.join(out, "not-a-folder-%d.log" % index), saving=True)
        check(snapshot(home) == before, "root's game changed what is in %s" % home)
        said = [line for line in output.splitlines() if home in line]
        expected = ('platform: the save folder "%s" is left alone: "%s" is a regular file, where a folder belongs; '
                    "running as root, the game reads and saves nothing there" % (folder, link_to or folder))
        check(said == [expected], "the folder was said as:\n%s" % "\n".join(said))


def long_names(game_path, env, folders, out):
    e2e.step("nobody's 1777 save folder at the end of five names of 250 bytes")
    way = folders.home
    for letter in "abcde":
        way = os.path.join(way, letter * 250)
        os.mkdir(way)
        folders.give(way)
        os.chmod(way, 0o755)
    saved = os.path.join(way, "cobalt-keep")
    os.mkdir(saved)
    folders.give(saved)
    os.chmod(saved, 0o1777)
    output = run_to_end([game_path], dict(env, XDG_DATA_HOME=way), 30, os.path.join(out, "long-names.log"),
                        saving=True)
    check(os.listdir(saved) == [], "root's game made %s there" % os.listdir(saved))
    said = [line for line in output.splitlines() if "is left alone" in line]
    why = ('/cobalt-keep" is the save folder and may be written by others, who may put their own files in it '
           "(mode 1777); running as root, the game reads and saves nothing there")
    check(len(said) == 1 and said[0].startswith('platform: the save folder "%s/aaa' % folders.home) and
          said[0].endswith(why) and said[0].count(" bytes\u2026]") == 2,
          "the folder was said as:\n%s" % "\n".join(said))


def players_mount(game_path, env, folders, out):
    """nobody's FUSE mount without allow_root on the way to the save folder,
    which lets nobody else look into it, root included: made as fusermount
    makes one for its user (nobody serves it, since nobody but its owner
    could ask it anything). The line names the mount point."""
    e2e.step("nobody's FUSE mount, made without allow_root, on the way to the save folder")
    mount_point = os.path.join(folders.home, "mnt")
    os.mkdir(mount_point)
    folders.give(mount_point)
    try:
        device = os.open("/dev/fuse", os.O_RDWR)
    except OSError as error:
        e2e.step("SKIPPED: no FUSE mount can be made here (/dev/fuse: %s)" % error.strerror)
        return
    libc = ctypes.CDLL(None, use_errno=True)
    options = "fd=%d,rootmode=40000,user_id=%d,group_id=%d" % (device, folders.nobody.pw_uid,
                                                               folders.nobody.pw_gid)
    MS_NOSUID, MS_NODEV, MNT_DETACH = 2, 4, 2
    if libc.mount(b"nobodys-fuse", mount_point.encode(), b"fuse", MS_NOSUID | MS_NODEV, options.encode()) != 0:
        reason = os.strerror(ctypes.get_errno())
        os.close(device)
        e2e.step("SKIPPED: no FUSE mount can be made here (mount: %s)" % reason)
        return
    try:
        try:
            os.stat(mount_point)
            check(False, "root may look into nobody's mount")
        except PermissionError:
            pass
        output = run_to_end([game_path], dict(env, XDG_DATA_HOME=os.path.join(mount_point, "share")), 30,
                            os.path.join(out, "players-mount.log"), saving=True)
    finally:
        libc.umount2(mount_point.encode(), MNT_DETACH)
        os.close(device)
    said = [line for line in output.splitlines() if mount_point in line]
    expected = ('platform: the save folder "%s/share/cobalt-keep" is left alone: "%s" cannot be looked at '
                "(Permission denied); running as root, the game reads and saves nothing there" % (
                    mount_point, mount_point))
    check(said == [expected], "the folder was said as:\n%s" % "\n".join(said))


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    game_path, out = os.path.abspath(sys.argv[1]), os.path.join(os.path.abspath(sys.argv[2]), "player-folder")
    count = int(sys.argv[3]) if len(sys.argv) == 4 else 40
    missing = e2e.missing_tools(e2e.TOOLS + ("strace", "setpriv"))
    if missing:
        print("FAILED: %s not installed (scripts/install-deps installs them)" % ", ".join(missing))
        return 1
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    place = None
    try:
        if os.geteuid() != 0:
            raise Skip("not root: the game acts as another user only when it runs as root")
        user = OrdinaryUser(game_path)
        place = user.temporary_folder()
        user.install(place)
        global SCRIPTS
        SCRIPTS = os.path.join(place, "scripts")
        os.mkdir(SCRIPTS)
        os.chmod(SCRIPTS, 0o755)
        folders = Folders(place)
        with e2e.Xvfb() as x:
            env = e2e.game_environment(folders.home, {"DISPLAY": x.display, "HOME": folders.home})
            # nobody's own first start makes the folder and its files.
            run_to_end(user.command(), dict(env, **user.env), 5, os.path.join(out, "nobody-first.log"))
            planted_links(game_path, env, folders, out)
            kills(game_path, env, folders, out, count)
            nobodys_next_start(game_path, user, env, folders, out)
            modes(game_path, env, folders, out)
            shared_folder(game_path, env, folders, out, place)
            player_named(game_path, env, folders, out, place)
            process_link(game_path, env, folders, out)
            own_process_links(game_path, env, folders, out)
            back_out_of_a_missing_name(game_path, env, folders, out, place)
            sticky_save_folder(game_path, env, folders, out, place)
            long_way(game_path, env, folders, out, place)
            without_setgid(game_path, env, folders, out)
            not_a_folder(game_path, env, folders, out, place)
            long_names(game_path, env, folders, out)
            players_mount(game_path, env, folders, out)
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    except Skip as reason:
        print("SKIPPED: %s" % reason)
        return SKIPPED
    finally:
        if place:
            shutil.rmtree(place, ignore_errors=True)
    print("passed; files in %s" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
