#!/usr/bin/env python3
"""The game's start clears its save folder of what killed saves left: with
leftover temporaries of every kind of saved file planted beside names that
only look like them, a short start (quit after three frames) removes
exactly the leftovers, although by then it has loaded neither the awards,
nor any score table, nor the device identity.

    leftovers_e2e.py GAME OUTPUT_DIR

Exit status 0 passes."""

import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import e2e_support as e2e  # noqa: E402
from e2e_support import Failure, check  # noqa: E402

LEFTOVERS = ["quellar_prefs.prf.a1B2c3.tmp", "awards.awd.ZZZZZZ.tmp", "highscore_level_1005.score.qwErty.tmp",
             "highscore_arcade_2.score.Ab12Cd.tmp", "state.sav.x9X9x9.tmp", "device.id.dEvIcE.tmp"]
KEPT_FILES = ["quellar_prefs.prf.XXXXXX.tmpx", "quellar_prefs.prf.ab.tmp", ".XXXXXX.tmp", "awards.awd.abcde.tmp",
              "state.sav.ab-def.tmp"]
KEPT_LINK = "awards.awd.linked.tmp"
KEPT_FOLDER = "state.sav.folder.tmp"


def start(game_path, env):
    # No time limit of our own: a hang is CTest's to catch.
    e2e.step("a start quit on its third frame")
    run = subprocess.run([game_path], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                         errors="replace")
    check(run.returncode == 0, "exit status %d\n%s" % (run.returncode, run.stderr[-2000:]))
    return run.stderr


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    game_path, out = os.path.abspath(sys.argv[1]), os.path.join(os.path.abspath(sys.argv[2]), "leftovers")
    missing = e2e.missing_tools()
    if missing:
        print("FAILED: %s not installed (scripts/install-deps installs them)" % ", ".join(missing))
        return 1
    save = os.path.join(out, "save")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(save)
    script = os.path.join(out, "quit.script")
    with open(script, "w") as f:
        f.write("3 quit\n")
    folder = os.path.join(save, "cobalt-keep")
    try:
        with e2e.Xvfb() as server:
            env = e2e.game_environment(save, {
                "DISPLAY": server.display, "COBALT_KEEP_EVENT_SCRIPT": script, "COBALT_KEEP_FIXED_STEP": "1"})
            start(game_path, env)  # a save folder as a first run leaves it
            e2e.step("planting leftovers and look-alikes in %s" % folder)
            for name in LEFTOVERS:
                with open(os.path.join(folder, name), "w") as f:
                    f.write("half")
            for name in KEPT_FILES:
                with open(os.path.join(folder, name), "w") as f:
                    f.write("not ours")
            os.symlink(os.path.join(folder, ".XXXXXX.tmp"), os.path.join(folder, KEPT_LINK))
            os.mkdir(os.path.join(folder, KEPT_FOLDER))
            output = start(game_path, env)
        with open(os.path.join(out, "game.log"), "w") as log:
            log.write(output)
        names = set(os.listdir(folder))
        check(not names & set(LEFTOVERS), "left after the start: %s" % sorted(names & set(LEFTOVERS)))
        kept = set(KEPT_FILES) | {KEPT_LINK, KEPT_FOLDER}
        check(kept <= names, "removed: %s" % sorted(kept - names))
        check(not any(name.endswith(".tmp") for name in names - kept), "a temporary is left: %s" % sorted(names))
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    print("passed; files in %s" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
