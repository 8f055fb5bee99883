#!/usr/bin/env python3
"""The end-to-end scripts' waits against stand-ins of the game (shell
scripts that say trace lines): a wait must end at once, naming what it
waited for and what happened, when the game enters another page or ends,
and must pass by a page left before it entered. A wait that does not end
is CTest's timeout to catch.

    waits_e2e.py

Exit status 0 passes."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import e2e_support as e2e  # noqa: E402
from e2e_support import Failure  # noqa: E402
from menu_e2e import Player  # noqa: E402


def says(*lines):
    return "".join("echo 'trace: frontend: %s @1.000' >&2; " % line for line in lines)


# (name, the stand-in's shell script, what the wait's failure must name, or
# None when the wait for page 1 must pass)
CASES = [
    ("another page entered", says("page 2", "page 2 entered") + "exec sleep 600",
     ["expected page 1", "the game entered page 2", "trace: frontend: page 2 entered"]),
    ("the game exited", says("page 2") + "exit 3", ["expected page 1", "the game exited with status 3"]),
    ("the game was killed", says("page 2") + "kill -9 $$", ["expected page 1", "the game was ended by SIGKILL"]),
    ("a page left before it entered", says("page 2", "page 1", "page 1 entered") + "exec sleep 600", None),
]


def main():
    failed = []
    for name, script, named in CASES:
        e2e.step("stand-in: %s" % name)
        game = e2e.Game(["sh", "-c", script], dict(os.environ))
        try:
            Player(game, ":0", HERE, e2e.SCREEN).wait_page(1)
            message = None
        except Failure as failure:
            message = str(failure)
        finally:
            game.kill()
        if named is None and message is not None:
            failed.append("%s: the wait failed: %s" % (name, message))
        elif named is not None and (message is None or not all(part in message for part in named)):
            failed.append("%s: expected a failure naming %s, got: %s" % (name, named, message))
    if failed:
        print("FAILED (waits):\n" + "\n".join(failed))
        return 1
    print("passed (waits)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
