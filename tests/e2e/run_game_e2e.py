#!/usr/bin/env python3
"""`make run` without a display, ended as a person ends it: scripts/run-game
started by make (a makefile of the one rule `make run` runs, over the built
game), with no DISPLAY, a save folder of its own and a TMPDIR of its own.

    run_game_e2e.py GAME OUTPUT_DIR CASE

    interrupt   make on a terminal (a pseudo-terminal), Ctrl-C typed after
                the first frame: make exits 0
    terminate   make without a terminal in a process group of its own,
                SIGTERM to the group after the first frame: make reports no
                error of its own ("wait: No child processes")
    hangup      make on a terminal that is closed after the first frame

In each the game quits through its shutdown (traced where it can be read)
and saves its game in progress (a first start's tutorial), and nothing is
left: no process of the run, nothing in its TMPDIR. Exit status 0 passes."""

import os
import pty
import re
import shutil
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import e2e_support as e2e  # noqa: E402
from e2e_support import Failure, check  # noqa: E402

RUN_GAME = os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts", "run-game")
# What make says when it fails on its own account or on the recipe's.
MAKE_ERROR = re.compile(r"^make(\[\d+\])?: \*\*\* ")
# The game's lines of every frame, left out of what a failure quotes.
NOISE = re.compile(r"^trace: \S+ (frame \d+ drawn|planet at .*) @")


def process_table():
    """pid -> (parent pid, start time, command name) of every process."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                text = f.read()
        except OSError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text[text.rindex(")") + 2:].split()
        table[int(entry)] = (int(fields[1]), fields[19], name)
    return table


def descendants(root):
    """(pid, start time, name) of every process below root."""
    table = process_table()
    found, queue = [], [root]
    while queue:
        parent = queue.pop()
        for pid, (ppid, started, name) in table.items():
            if ppid == parent:
                found.append((pid, started, name))
                queue.append(pid)
    return found


def still_running(processes):
    table = process_table()
    return ["%s (%d)" % (name, pid) for pid, started, name in processes
            if pid in table and table[pid][1] == started]


class Run:
    """make run over the built game, its output read as it comes."""

    def __init__(self, game_path, out, terminal):
        self.out = out
        self.tmp = os.path.join(out, "tmp")
        self.save = os.path.join(out, "save")
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(self.tmp)
        os.makedirs(self.save)
        makefile = os.path.join(out, "Makefile")
        with open(makefile, "w") as f:
            f.write("run:\n\t@%s %s\n" % (RUN_GAME, os.path.dirname(game_path)))
        env = e2e.game_environment(self.save, {"TMPDIR": self.tmp})
        for name in ("DISPLAY", "XAUTHORITY", "MAKEFLAGS", "MFLAGS", "MAKELEVEL"):
            env.pop(name, None)
        command = ["make", "--no-print-directory", "-f", makefile, "run"]
        self.text = b""
        self.terminal = None
        self.pipe = None
        e2e.step("make run %s" % ("on a terminal" if terminal else "without a terminal"))
        if terminal:
            self.pid, self.terminal = pty.fork()
            if self.pid == 0:
                try:
                    os.execvpe(command[0], command, env)
                finally:
                    os._exit(127)
        else:
            self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                            stderr=subprocess.STDOUT, start_new_session=True)
            self.pid, self.pipe = self.process.pid, self.process.stdout.fileno()

    def read(self):
        """More output, or False at its end."""
        try:
            chunk = os.read(self.terminal if self.terminal is not None else self.pipe, 65536)
        except OSError:  # EIO: every end of the terminal was closed
            chunk = b""
        self.text += chunk
        return bool(chunk)

    def lines(self):
        # The terminal echoes Ctrl-C as "^C" in front of whatever comes next.
        return self.text.decode(errors="replace").replace("\r", "").replace("^C", "").splitlines()

    def traces(self):
        return [m.group(1) for m in map(e2e.TRACE.match, self.lines()) if m]

    def wait_for_first_frame(self):
        e2e.step("waiting for the first frame")
        while "first frame drawn" not in self.traces():
            check(self.read(), "make's output ended before the first frame:\n%s" % "\n".join(self.lines()[-30:]))

    def finish(self):
        """make's exit status (negative: the signal that ended it), all its
        output read."""
        if self.terminal is not None or self.pipe is not None:
            while self.read():
                pass
        _, status = os.waitpid(self.pid, 0)
        code = os.waitstatus_to_exitcode(status)
        e2e.step("make ended with %s" % code)
        return code


def type_ctrl_c(run):
    os.write(run.terminal, b"\x03")


def terminate_group(run):
    os.killpg(run.pid, signal.SIGTERM)


def close_terminal(run):
    os.close(run.terminal)
    run.terminal = None


# name -> (on a terminal, what is done after the first frame, the quit signal
# the game must trace, make's exit status (negative: the signal that ended
# it)). make dies of a signal it got once its recipe has ended; the closed
# terminal's SIGHUP goes to make alone, as the session's leader, and leaves
# nothing to read.
CASES = {
    "interrupt": (True, type_ctrl_c, signal.SIGINT, 0),
    "terminate": (False, terminate_group, signal.SIGTERM, -signal.SIGTERM),
    "hangup": (True, close_terminal, None, -signal.SIGHUP),
}


def check_saved(save):
    folder = os.path.join(save, "cobalt-keep")
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    check("quellar_prefs.prf" in names and "state.sav" in names, "the save folder holds %s" % names)
    with open(os.path.join(folder, "state.sav"), "rb") as f:
        state = f.read()
    check(len(state) > 5 and state[4] == 1, "state.sav does not hold the game in progress (%d bytes)" % len(state))


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in CASES:
        print(__doc__)
        return 2
    game_path, out, case = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    missing = e2e.missing_tools(("Xvfb", "make"))
    if missing:
        print("FAILED (%s): %s not installed (scripts/install-deps installs them)" % (case, ", ".join(missing)))
        return 1
    on_terminal, act, quit_signal, make_status = CASES[case]
    try:
        run = Run(game_path, os.path.join(out, "run-game-" + case), on_terminal)
        try:
            run.wait_for_first_frame()
            processes = descendants(run.pid)
            names = sorted(name for _, _, name in processes)
            check("Xvfb" in names and "cobalt-keep" in names, "make runs %s, not the game under Xvfb" % names)
            e2e.step(act.__name__.replace("_", " "))
            act(run)
            code = run.finish()
        finally:
            if run.terminal is not None:
                os.close(run.terminal)
        with open(os.path.join(run.out, "make.log"), "wb") as log:
            log.write(run.text)
        said = "\n".join(line for line in run.lines() if not NOISE.match(line))[-3000:]
        if quit_signal is not None:
            traces = run.traces()
            check("quit signal %d" % quit_signal in traces and "shutdown event" in traces,
                  "the game did not quit on %s through its shutdown:\n%s" % (quit_signal.name, said))
            errors = [line for line in run.lines() if MAKE_ERROR.match(line)]
            check(not errors, "make said:\n%s" % "\n".join(errors))
        check(code == make_status, "make ended with %s, not %s:\n%s" % (code, make_status, said))
        check_saved(run.save)
        left = still_running(processes)
        check(not left, "still running after make: %s" % ", ".join(left))
        check(not os.listdir(run.tmp), "left in TMPDIR: %s" % sorted(os.listdir(run.tmp)))
    except Failure as failure:
        print("FAILED (%s): %s" % (case, failure))
        return 1
    print("passed (%s); files in %s" % (case, run.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
