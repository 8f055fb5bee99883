#!/usr/bin/env python3
"""End-to-end tests of the game ended from outside under a private Xvfb: the
game in progress must survive what a desktop does to a program.

    quit_e2e.py GAME OUTPUT_DIR CASE

    hangup         SIGHUP (the terminal closed) during a Classic game: exit 0,
    interrupt      SIGINT (Ctrl-C) likewise; state.sav resumable, the score
                   tables written, the next start resumes the game paused
                   on the same wave
    display-lost   the X server killed during a Classic game: one line said,
                   exit status 1, state.sav resumable, the next start (on a
                   new server) resumes the game on the same wave
    display-lost-title
                   the X server killed while the title page idles: the
                   shorter line, with no game to speak of, exit status 1,
                   the preferences saved, no game to resume
    size-limit     a first start under `ulimit -f 0`: every save fails with
                   "File too large", said once per file, the game goes on and
                   quits with status 0, no temporary file left

Exit status 0 passes."""

import os
import re
import signal
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import e2e_support as e2e  # noqa: E402
from e2e_support import Failure, check  # noqa: E402
from menu_e2e import PREFS, STATE, Player, fresh_folder, seed_first_run  # noqa: E402

SIZE = (320, 480)
QUIT_SIGNALS = {"hangup": signal.SIGHUP, "interrupt": signal.SIGINT}
LOST_LINE = "display: the connection to the X display was lost; the game in progress is saved and the game ends"
LOST_LINE_NO_GAME = "display: the connection to the X display was lost; the game ends"
# What every shutdown writes, beside the tables of the modes shown.
SHUTDOWN_FILES = (PREFS, "state.sav")


def saved_files(save):
    return sorted(os.listdir(os.path.join(save, "cobalt-keep")))


def start_classic(game_path, env, out):
    """A running Classic game, some 60 frames in."""
    game = e2e.launch([game_path], env)
    player = Player(game, env["DISPLAY"], out, SIZE)
    player.wait_page(1)
    player.press("tile 86", 9)
    player.press("tile 161", 2)
    game.wait_frames(60)
    return game


def last_saved_wave(game, what):
    saved = [STATE.match(name) for name in game.trace_names()]
    saved = [m for m in saved if m and m.group(1) == "saved"]
    check(saved, "%s saved no state:\n%s" % (what, "\n".join(game.output()[-20:])))
    check(int(saved[-1].group(2)) == 2, "%s saved the state on page %s" % (what, saved[-1].group(2)))
    return int(saved[-1].group(3))


def check_resumable(save, what):
    with open(os.path.join(save, "cobalt-keep", "state.sav"), "rb") as f:
        state = f.read()
    check(len(state) > 5 and state[4] == 1, "state.sav after %s is not resumable (%d bytes)" % (what, len(state)))
    leftovers = [name for name in saved_files(save) if name.endswith(".tmp")]
    check(not leftovers, "%s left temporaries: %s" % (what, leftovers))


def check_resumed(game_path, env, out, wave):
    """The next start shows the saved game paused, on the same wave."""
    game = e2e.launch([game_path], env)
    try:
        Player(game, env["DISPLAY"], out, SIZE).wait_page(23)
        restored = [STATE.match(name) for name in game.trace_names()]
        restored = [m for m in restored if m and m.group(1) == "restored"]
        check(restored, "nothing was restored")
        check((int(restored[0].group(2)), int(restored[0].group(3))) == (2, wave),
              "restored page %s wave %s, saved page 2 wave %d" % (restored[0].group(2), restored[0].group(3), wave))
        game.process.send_signal(signal.SIGTERM)
        check(game.wait() == 0, "exit status after SIGTERM")
    finally:
        game.kill()


def case_signal(game_path, out, name):
    number = QUIT_SIGNALS[name]
    save = fresh_folder(out, "save")
    seed_first_run(game_path, save)
    with e2e.Xvfb(SIZE) as x:
        env = e2e.game_environment(save, {"DISPLAY": x.display})
        game = start_classic(game_path, env, out)
        try:
            before = set(saved_files(save))
            e2e.step("sending %s" % number.name)
            game.process.send_signal(number)
            code = game.wait()
            check(code == 0, "exit status %s after %s" % (code, number.name))
        finally:
            game.kill()
        wave = last_saved_wave(game, number.name)
        names = game.trace_names()
        check("quit" in names and "shutdown event" in names, "%s did not quit through the event loop" % number.name)
        check_resumable(save, number.name)
        after = set(saved_files(save))
        # The tables the game opened are written at shutdown, with what
        # the first start left.
        tables = sorted(after - before - {"state.sav"})
        check(tables, "%s wrote no score table; the folder holds %s" % (number.name, sorted(after)))
        check(set(SHUTDOWN_FILES) <= after, "%s left %s" % (number.name, sorted(after)))
        check_resumed(game_path, env, out, wave)


def lose_display(x, game):
    """Kills the X server under the running game; returns the game's exit
    status and what it said of the loss, which must be one line of its own
    (none of Xlib's)."""
    try:
        e2e.step("killing the X server under the game")
        x.process.kill()
        x.process.wait()
        code = game.wait()
    finally:
        game.kill()
    output = game.output()
    check(code == 1, "exit status %s after the X server went; output:\n%s" % (code, "\n".join(output[-20:])))
    return [line for line in output if (line.startswith("display: ") and not e2e.GL_CHOICE.match(line))
            or "X connection" in line or "XIO" in line]


def case_display_lost(game_path, out):
    save = fresh_folder(out, "save")
    seed_first_run(game_path, save)
    with e2e.Xvfb(SIZE) as x:
        env = e2e.game_environment(save, {"DISPLAY": x.display})
        game = start_classic(game_path, env, out)
        said = lose_display(x, game)
    check(said == [LOST_LINE], "the lost display was said as:\n%s" % "\n".join(said))
    wave = last_saved_wave(game, "the lost display")
    check_resumable(save, "the lost display")
    with e2e.Xvfb(SIZE) as x:
        check_resumed(game_path, e2e.game_environment(save, {"DISPLAY": x.display}), out, wave)


def case_display_lost_title(game_path, out):
    save = fresh_folder(out, "save")
    seed_first_run(game_path, save)
    prefs = os.path.join(save, "cobalt-keep", PREFS)
    with open(prefs, "rb") as f:
        seeded = f.read()
    with e2e.Xvfb(SIZE) as x:
        env = e2e.game_environment(save, {"DISPLAY": x.display})
        game = e2e.launch([game_path], env)
        try:
            Player(game, x.display, out, SIZE).wait_page(1)
            game.wait_frames(30)
            # A save replaces the file whole: a new file where it was.
            before = os.stat(prefs).st_ino
            mark = len(game.traces())
            said = lose_display(x, game)
        finally:
            game.kill()
    check(said == [LOST_LINE_NO_GAME], "the lost display on the title page was said as:\n%s" % "\n".join(said))
    names = game.trace_names()
    check("save game state" in names[mark:] and not [name for name in names if STATE.match(name)],
          "the title page's save did not run, or saved a game:\n%s" % "\n".join(names[mark:]))
    check(os.stat(prefs).st_ino != before, "the preferences were not saved when the display went")
    with open(prefs, "rb") as f:
        check(f.read() == seeded, "the preferences saved differ from those the game started with")
    with open(os.path.join(save, "cobalt-keep", "state.sav"), "rb") as f:
        check(f.read() == b"\x03\x00\x00\x00\x00", "state.sav after the title page is not the finished form")
    leftovers = [name for name in saved_files(save) if name.endswith(".tmp")]
    check(not leftovers, "the lost display left temporaries: %s" % leftovers)


# The first start's saves have no previous file to keep, and do not say so.
FAILED_SAVE = re.compile(r'^file: "(.+)" could not be saved \((.+)\); (the previous file is kept and )?the game goes on$')


def case_size_limit(game_path, out):
    save = fresh_folder(out, "save")
    with e2e.Xvfb(SIZE) as x:
        env = e2e.game_environment(save, {"DISPLAY": x.display})
        # Only the game runs under the limit, not the X server.
        command = ["sh", "-c", 'ulimit -f 0 && exec "$0"', game_path]
        game = e2e.launch(command, env)
        try:
            # The tutorial of a first start; its preferences were saved then.
            Player(game, x.display, out, SIZE).wait_page(2)
            game.wait_frames(30)
            game.process.send_signal(signal.SIGTERM)
            code = game.wait()
        finally:
            game.kill()
    output = game.output()
    check(code == 0, "exit status %s under ulimit -f 0; output:\n%s" % (code, "\n".join(output[-20:])))
    failures = [FAILED_SAVE.match(line) for line in output]
    failures = [(os.path.basename(m.group(1)), m.group(2)) for m in failures if m]
    names = [name for name, _ in failures]
    # Saved at the first start and again at exit, said once each.
    for name in (PREFS, "state.sav"):
        check(names.count(name) == 1, "the failed save of %s was said %d times:\n%s" % (
            name, names.count(name), "\n".join(output)))
    check(all(reason == "File too large" for _, reason in failures), "failed saves said as %s" % failures)
    check(len(names) == len(set(names)), "a failed save said twice: %s" % names)
    left = saved_files(save)
    check(not [name for name in left if name.endswith(".tmp")], "temporaries left: %s" % left)


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    game_path, out, case = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    missing = e2e.missing_tools()
    if missing:
        print("FAILED (%s): %s not installed (scripts/install-deps installs them)" % (case, ", ".join(missing)))
        return 1
    out = os.path.join(out, "quit-" + case)
    os.makedirs(out, exist_ok=True)
    try:
        if case in QUIT_SIGNALS:
            case_signal(game_path, out, case)
        elif case == "display-lost":
            case_display_lost(game_path, out)
        elif case == "display-lost-title":
            case_display_lost_title(game_path, out)
        elif case == "size-limit":
            case_size_limit(game_path, out)
        else:
            print(__doc__)
            return 2
    except Failure as failure:
        print("FAILED (%s): %s" % (case, failure))
        return 1
    print("passed (%s); files in %s" % (case, out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
