#!/usr/bin/env python3
"""The starts case of run_e2e.py must fail when the starts do not finish
well. It is run here against stand-ins of the game (one of them says every
trace line of a good start but shows no window), and against a stand-in X
server, and must count every one of its starts as failed.

    starts_standins.py OUTPUT_DIR

Exit status 0 passes."""

import os
import stat
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RUN_E2E = os.path.join(HERE, "run_e2e.py")

SLEEPS = "#!/bin/sh\nsleep 0.5\n"
NEVER_DRAWS = """#!/bin/sh
echo "trace: shell: game started @1.000" >&2
echo "trace: shell: quit @1.100" >&2
echo "trace: shell: shutdown event @1.200" >&2
"""
# Says all a good start says, but opens no window.
NO_WINDOW = """#!/bin/sh
echo "trace: shell: game started @1.000" >&2
echo "trace: shell: first frame drawn @1.050" >&2
echo "trace: shell: quit @1.100" >&2
echo "trace: shell: shutdown event @1.200" >&2
"""
# An X server that exits before it reports a display.
DEAD_XVFB = "#!/bin/sh\nexit 1\n"

# (name, the game's text, whether it may be run, a stand-in Xvfb or None)
CASES = [
    ("sleeps", SLEEPS, True, None),          # no window, exit status 0
    ("never-draws", NEVER_DRAWS, True, None),  # starts and quits, draws nothing
    ("no-window", NO_WINDOW, True, None),    # the whole trace, exit status 0, no window
    ("cannot-run", SLEEPS, False, None),     # every lane stops at its first start
    ("no-x-server", SLEEPS, True, DEAD_XVFB),  # no lane gets a display
]
EXPECTED = "FAILED (starts): 50 of 50 starts failed"


def write(path, text, executable):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, stat.S_IRWXU if executable else stat.S_IRUSR | stat.S_IWUSR)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    out = os.path.join(os.path.abspath(sys.argv[1]), "starts-standins")
    failed = []
    for name, game_text, runnable, xvfb_text in CASES:
        print("stand-in %s: the starts case against it" % name, flush=True)
        folder = os.path.join(out, name)
        os.makedirs(folder, exist_ok=True)
        game = os.path.join(folder, "cobalt-keep")
        write(game, game_text, runnable)
        env = dict(os.environ)
        if xvfb_text:
            bin_dir = os.path.join(folder, "bin")
            os.makedirs(bin_dir, exist_ok=True)
            write(os.path.join(bin_dir, "Xvfb"), xvfb_text, True)
            env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "")
        run = subprocess.run([sys.executable, RUN_E2E, game, folder, "starts"], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True, errors="replace")
        output = run.stdout
        with open(os.path.join(folder, "run.log"), "w") as log:
            log.write(output)
        if run.returncode != 1 or EXPECTED not in output or "Traceback" in output:
            failed.append("%s: exit status %d, expected 1 and \"%s\":\n%s" % (
                name, run.returncode, EXPECTED, output[-1500:]))
    if failed:
        print("FAILED (starts stand-ins):\n" + "\n".join(failed))
        return 1
    print("passed (starts stand-ins); files in %s" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
