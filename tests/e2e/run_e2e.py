#!/usr/bin/env python3
"""End-to-end tests of cobalt-keep under a private Xvfb, as a person would use
it: start it, look at the splash and the first frame, click, double-click and
drag with the mouse, press Escape, stop it with SIGTERM; drive two fingers and
a pause through an event script; run it under a memory checker; run it with
no display; start it 50 times on bare X servers, each showing its window;
start it on each GL context; start it with a music file far too large to
read.

    run_e2e.py GAME OUTPUT_DIR CASE     CASE: window, gl-choice, script, memcheck, no-display, starts,
                                              huge-music

Screenshots and logs stay in OUTPUT_DIR. Exit status 0 passes."""

import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import e2e_support as e2e  # noqa: E402
import menu_e2e  # noqa: E402
from e2e_support import Failure, check, wait_for, xdotool  # noqa: E402


def fresh_save(out, name="save"):
    """An empty save folder: every case starts as a new player would (a
    saved game of an earlier run would be resumed)."""
    path = os.path.join(out, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def in_order(names, expected):
    """Whether expected appear in names in this order (others may lie between)."""
    position = 0
    for name in names:
        if position < len(expected) and name == expected[position]:
            position += 1
    return position == len(expected)


def check_splash(path, data_dir):
    shot = e2e.read_rgb(path)
    image = e2e.read_rgb(os.path.join(data_dir, "default_pot.png"))
    upright = e2e.mean_difference(shot, image)
    upside_down = e2e.mean_difference(shot, e2e.flipped_rows(image))
    check(upright < 6.0 and upright * 4 < upside_down,
          "splash %s: differs from default_pot.png by %.1f (flipped: %.1f)" % (path, upright, upside_down))
    # Upright: the planet's blue ocean rises from the bottom edge, and the
    # top edge is dark space.
    def ocean(y0, y1):
        return sum(1 for y in range(y0, y1) for x in range(0, 320)
                   if (lambda p: p[2] > 100 and p[2] > p[0] + 60)(e2e.pixel(shot, x, y)))
    bottom, top = ocean(400, 480), ocean(0, 80)
    check(bottom > 3000 and top * 20 < bottom,
          "splash %s: the planet is not at the bottom (%d ocean pixels there, %d at the top)" % (path, bottom, top))


def check_game_frame(path):
    """The first screen of a fresh start: the tutorial, its planet near the
    middle."""
    shot = e2e.read_rgb(path)
    x, y = e2e.planet_centre(shot)
    check(60 < x < 260 and 100 < y < 380, "%s: the planet is not near the middle: (%d, %d)" % (path, x, y))


def case_window(game_path, out, data_dir):
    with e2e.Xvfb() as server:
        env = e2e.game_environment(fresh_save(out), {
            "DISPLAY": server.display,
            "COBALT_KEEP_SHOT": "splash:%s,1:%s" % (os.path.join(out, "splash.png"), os.path.join(out, "frame1.png")),
        })
        game = e2e.launch([game_path], env, log=os.path.join(out, "window.log"))
        try:
            wait_for(game, "frame 1 saved")
            check_splash(os.path.join(out, "splash.png"), data_dir)
            check_game_frame(os.path.join(out, "frame1.png"))
            # What a person sees on the screen: only once the frame was
            # swapped ("first frame drawn" follows the swap; "frame 1 saved"
            # comes before it), and the X server may show it a moment later.
            wait_for(game, "first frame drawn")
            screen = os.path.join(out, "screen.png")
            while True:
                subprocess.run(["import", "-display", server.display, "-window", "root", screen], check=True)
                try:
                    check_game_frame(screen)
                    break
                except Failure:
                    game.check_running("the first frame on the screen")
                    time.sleep(0.2)

            window = xdotool(server.display, "search", "--name", "^Cobalt Keep$").split()[0]
            e2e.step("a click, a double click, a drag and Escape")
            xdotool(server.display, "mousemove", "--window", window, "100", "150", "click", "1")
            wait_for(game, "touch up 0 (100, 150)")
            e2e.double_click(game, server.display, window, 200, 300)
            xdotool(server.display, "mousemove", "--window", window, "50", "60", "mousedown", "1",
                    "mousemove", "--window", window, "80", "90", "mousemove", "--window", window, "120", "130",
                    "mouseup", "1")
            wait_for(game, "touch up 0 (120, 130)")
            xdotool(server.display, "key", "Escape")
            wait_for(game, "back key")
            game.process.send_signal(signal.SIGTERM)
            code = game.wait()
        finally:
            game.kill()
        names = game.trace_names()
        check(code == 0, "exit status %s after SIGTERM" % code)
        check(in_order(names, ["splash shown", "game started", "first frame drawn",
                               "touch down 0 (100, 150) taps 1", "touch up 0 (100, 150)",
                               "touch down 0 (200, 300) taps 1", "touch up 0 (200, 300)",
                               "touch down 0 (200, 300) taps 2", "touch up 0 (200, 300)",
                               "touch down 0 (50, 60) taps 1", "touch move 0 (80, 90)",
                               "touch move 0 (120, 130)", "touch up 0 (120, 130)",
                               "back key", "quit", "shutdown game", "save game state", "shutdown event"]),
              "trace out of order:\n" + "\n".join(names))
        check(names[-1] == "shutdown event", "the Shutdown event did not come last:\n" + "\n".join(names))


TWO_FINGERS_AND_A_PAUSE = """\
# Two fingers down and moving, a pause in which the fingers move and one
# lifts, a resume, the other lifts, the first goes stale, Escape (the
# tutorial pauses) and the quit. The device is held upright throughout.
1 axis 1 32767
5 down 0 100 200
5 down 1 220 300
8 move 0 110 210
8 move 1 230 310
10 axis 0 16384
12 deactivate
14 move 0 120 220
14 up 1 240 320
20 activate
22 up 0 125 225
24 down 1 10 10
150 key escape
160 quit
"""


def case_script(game_path, out, data_dir, wrapper=None):
    script = os.path.join(out, "two_fingers.script")
    with open(script, "w") as f:
        f.write(TWO_FINGERS_AND_A_PAUSE)
    shots = {frame: os.path.join(out, "script_frame%d.png" % frame) for frame in (10, 12, 13, 21)}
    for path in shots.values():
        if os.path.exists(path):
            os.remove(path)
    with e2e.Xvfb() as server:
        env = e2e.game_environment(fresh_save(out), {
            "DISPLAY": server.display,
            "COBALT_KEEP_EVENT_SCRIPT": script,
            "COBALT_KEEP_FIXED_STEP": "1",
            "COBALT_KEEP_SHOT": ",".join("%d:%s" % item for item in sorted(shots.items())),
            "COBALT_KEEP_TILT_SENSOR": "1",  # the script plays one
        })
        game = e2e.launch((wrapper or []) + [game_path], env, ready="game started",
                          log=os.path.join(out, "script.log"))
        try:
            code = game.wait()
        finally:
            game.kill()
    output = game.output()
    names = game.trace_names()
    check(code == 0, "exit status %s; output:\n%s" % (code, "\n".join(output)))
    expected = ["first frame drawn",
                "touch down 0 (100, 200) taps 1", "touch down 1 (220, 300) taps 1",
                "touch move 0 (110, 210)", "touch move 1 (230, 310)",
                "frame 10 saved", "pause", "save game state", "frame 12 saved",
                "resume", "frame 21 saved", "touch up 0 (125, 225)", "touch up 1 (stale)",
                "back key", "quit", "shutdown game", "save game state", "shutdown event"]
    check(in_order(names, expected), "trace out of order:\n" + "\n".join(names))
    # While inactive nothing reached the UI, and nothing was drawn after the
    # last frame; finger 1 stayed down until it went stale.
    for absent in ("touch move 0 (120, 220)", "touch up 1 (240, 320)", "touch down 1 (10, 10) taps 1",
                   "frame 13 saved"):
        check(absent not in names, "\"%s\" should not be in the trace" % absent)
    check(not os.path.exists(shots[13]), "frame 13 was drawn while inactive")
    for frame in (10, 12, 21):
        check_game_frame(shots[frame])
    return output


def is_sanitized(game_path):
    """Built with AddressSanitizer or ThreadSanitizer: valgrind cannot run it."""
    libraries = subprocess.run(["ldd", game_path], stdout=subprocess.PIPE, text=True).stdout
    return any(runtime in libraries for runtime in ("libasan", "libtsan"))


def case_memcheck(game_path, out, data_dir):
    if is_sanitized(game_path):
        # A sanitizer build checks itself: any invalid access or data race
        # ends the run with a failure.
        case_script(game_path, out, data_dir)
        return
    valgrind = shutil.which("valgrind")
    check(valgrind is not None, "valgrind is not installed (scripts/install-deps installs it)")
    log = os.path.join(out, "valgrind.log")
    case_script(game_path, out, data_dir,
                wrapper=[valgrind, "--error-exitcode=99", "--undef-value-errors=no", "--leak-check=no",
                         "--suppressions=" + os.path.join(HERE, "valgrind.supp"), "--log-file=" + log])
    with open(log) as f:
        report = f.read()
    check("Invalid read" not in report and "Invalid write" not in report and "Invalid free" not in report,
          "valgrind found invalid accesses:\n" + report)


# Starts of the game on bare X servers (no -noreset: each resets when its
# last client leaves, as after every earlier start), in lanes that run side
# by side, every start unaided: no launch is repeated.
START_LANES = 5
STARTS_PER_LANE = 10
# What a start that drew its frames and quit says, in this order.
START_TRACE = ["first frame drawn", "quit", "shutdown event"]


def run_start(game_path, env):
    """One start to its end: at its first frame the game's window is looked
    for on its display, and the game is then asked to quit (SIGTERM, as a
    desktop does). Returns the exit status, the game's output and the
    window found (None when none was)."""
    process = subprocess.Popen([game_path], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                               errors="replace")
    lines = []
    window = None
    for line in process.stderr:
        lines.append(line)
        match = e2e.TRACE.match(line.rstrip("\n"))
        if match and match.group(1) == START_TRACE[0] and window is None:
            window = e2e.find_window(env["DISPLAY"]) or ""
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
    return process.wait(), "".join(lines), window or None


def start_problem(code, output, window):
    """Why a finished start failed, or None: it must show its window at its
    first frame, shut down and exit 0 (a program that says so without a
    window is no start)."""
    if code != 0:
        return "exit status %d" % code
    names = [match.group(1) for match in map(e2e.TRACE.match, output.splitlines()) if match]
    if not in_order(names, START_TRACE):
        return "exit status 0, but the trace lacks %s" % " then ".join('"%s"' % n for n in START_TRACE)
    if window is None:
        return "exit status 0, but no window \"Cobalt Keep\" was shown at the first frame"
    return None


def case_starts(game_path, out, data_dir):
    passed = []
    failures = []
    lock = threading.Lock()

    def lane(number):
        # Every start that does not finish well is counted: a lane that
        # cannot go on (its X server failed, the program cannot be run)
        # counts its remaining starts as failed.
        start = 0
        try:
            with e2e.Xvfb() as server:
                env = e2e.game_environment(fresh_save(out, "save%d" % number), {"DISPLAY": server.display})
                while start < STARTS_PER_LANE:
                    code, output, window = run_start(game_path, env)
                    problem = start_problem(code, output, window)
                    start += 1
                    e2e.step("lane %d, start %d: %s" % (number, start, problem or "passed"))
                    with lock:
                        if problem:
                            failures.append("lane %d, start %d: %s\n%s" % (number, start, problem, output[-2000:]))
                        else:
                            passed.append((number, start))
        except Exception as error:
            with lock:
                failures.extend("lane %d, start %d: not run: %s" % (number, n + 1, error)
                                for n in range(start, STARTS_PER_LANE))

    lanes = [threading.Thread(target=lane, args=(n,)) for n in range(START_LANES)]
    for thread in lanes:
        thread.start()
    for thread in lanes:
        thread.join()
    total = START_LANES * STARTS_PER_LANE
    check(not failures and len(passed) == total, "%d of %d starts failed:\n%s" % (
        total - len(passed), total, "\n".join(failures)))


def case_no_display(game_path, out, data_dir):
    # Our test servers listen on abstract sockets alone: a display is free
    # when neither kind of socket has its name.
    with open("/proc/net/unix") as f:
        listening = f.read()
    unused = next(n for n in range(987, 1100) if not os.path.exists("/tmp/.X11-unix/X%d" % n)
                  and "@/tmp/.X11-unix/X%d\n" % n not in listening)
    for display, message in ((None, "DISPLAY is not set"), (":%d" % unused, "could not be opened")):
        e2e.step("a start with DISPLAY=%s" % display)
        env = e2e.game_environment(os.path.join(out, "save"))
        env.pop("DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)
        if display:
            env["DISPLAY"] = display
        result = subprocess.run([game_path], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        check(result.returncode != 0, "exit status 0 without a display (DISPLAY=%s)" % display)
        check("Video initialization failed" in result.stderr and message in result.stderr,
              "unclear message without a display (DISPLAY=%s):\n%s" % (display, result.stderr))


SOFTWARE = re.compile(r"llvmpipe|softpipe|software rasterizer", re.IGNORECASE)


def case_gl_choice(game_path, out, data_dir):
    """The windowed context chosen by default and by COBALT_KEEP_GL, in real
    starts: a software renderer gets the desktop context (its EGL window
    frames would be copied through the X socket), the override wins, an
    unknown value is said and ignored, and each context draws the same first
    frame."""
    rows = [(None, None), ("es1", "OpenGL ES 1.1 through EGL"), ("desktop", "desktop GL"), ("gles", None)]
    frames = {}
    for value, forced in rows:
        name = value or "default"
        e2e.step("a start with COBALT_KEEP_GL=%s" % value)
        shot = os.path.join(out, "gl_%s_frame1.png" % name)
        with e2e.Xvfb() as server:
            extra = {"DISPLAY": server.display, "COBALT_KEEP_SHOT": "1:%s" % shot}
            env = e2e.game_environment(fresh_save(out, "save-" + name), extra)
            env.pop("COBALT_KEEP_GL", None)
            if value:
                env["COBALT_KEEP_GL"] = value
            game = e2e.launch([game_path], env, log=os.path.join(out, "gl_%s.log" % name))
            try:
                wait_for(game, "frame 1 saved")
                game.process.send_signal(signal.SIGTERM)
                code = game.wait()
            finally:
                game.kill()
        output = game.output()
        said = [line for line in output if line.startswith("display: ")]
        check(len(said) == 1 + (value == "gles"), "%s: the display lines are %r" % (name, said))
        match = e2e.GL_CHOICE.match(said[-1])
        check(match is not None, "%s: \"%s\" does not name the context" % (name, said[-1]))
        context, renderer = match.group(1), match.group(2)
        if forced:
            check(context == forced, "%s: made %s" % (name, context))
        else:
            expected = "desktop GL" if SOFTWARE.search(renderer) else "OpenGL ES 1.1 through EGL"
            check(context == expected, "%s: made %s on %s" % (name, context, renderer))
        if value == "gles":
            check("neither es1 nor desktop" in said[0], "%s: the unknown value was not said: %r" % (name, said))
        check(code == 0, "%s: exit status %s" % (name, code))
        check_game_frame(shot)
        frames[name] = e2e.read_rgb(shot)
    difference = e2e.mean_difference(frames["es1"], frames["desktop"])
    check(difference < 1.0, "the first frames of the two contexts differ by %.2f" % difference)


def case_huge_music(game_path, out, data_dir):
    """The title page's Menu.mp3 as the track's real frames extended far past
    what a music file needs (sparse: nothing is written): to 2,147,483,647
    bytes, the largest an int counts, and to 3 GiB under `ulimit -v 4194304`,
    where reading it whole would end the game. Each is said in one line with
    its size before any of it is read, the game stays small and plays on, and
    a SIGTERM ends it with its save. Sanitizer builds reserve more address
    space than that limit and run without it, and their memory is not
    judged."""
    for size in (2147483647, 3 << 30):
        e2e.step("Menu.mp3 of %d bytes" % size)
        data = os.path.join(out, "data")
        shutil.rmtree(data, ignore_errors=True)
        os.makedirs(data)
        for name in os.listdir(data_dir):
            if name != "Menu.mp3":
                os.symlink(os.path.join(data_dir, name), os.path.join(data, name))
        menu = os.path.join(data, "Menu.mp3")
        shutil.copyfile(os.path.join(data_dir, "Menu.mp3"), menu)
        os.truncate(menu, size)
        save = fresh_save(out)
        menu_e2e.seed_first_run(game_path, save)
        sanitized = is_sanitized(game_path)
        command = [game_path] if sanitized else ["sh", "-c", 'ulimit -v 4194304 && exec "$0"', game_path]
        expected = ("audio: music \"Menu.mp3\" is too large to read (%d bytes, where a music file needs at "
                    "most 64 MiB); playing on without it" % size)
        with e2e.Xvfb() as server:
            env = e2e.game_environment(save, {"DISPLAY": server.display, "COBALT_KEEP_DATA": data})
            game = e2e.launch(command, env, log=os.path.join(out, "game_%d.log" % size))
            try:
                wait_for(game, "page 1 entered")
                e2e.step("waiting for the music's refusal")
                while not any("Menu.mp3" in line for line in game.output()):
                    game.check_running("the refusal of Menu.mp3")
                    time.sleep(0.1)
                e2e.step("the game plays on")
                game.wait_frames(60)
                peak = e2e.status_kib(game.process.pid, "VmHWM")
                game.process.send_signal(signal.SIGTERM)
                code = game.wait()
            finally:
                game.kill()
                shutil.rmtree(data, ignore_errors=True)  # no huge file left behind, sparse or not
        said = [line for line in game.output() if "Menu.mp3" in line]
        check(said == [expected], "the large Menu.mp3 was said as %r, not as %r" % (said, expected))
        check(code == 0, "exit status %s after SIGTERM; %s" % (code, game.last_output()))
        names = game.trace_names()
        check(in_order(names, ["quit", "shutdown game", "save game state", "shutdown event"]),
              "no whole shutdown traced after SIGTERM:\n" + "\n".join(names[-10:]))
        # The idle title page holds some 130 MB; a track read whole would be
        # gigabytes.
        check(sanitized or peak < 400 * 1024, "the game held %.0f MiB" % (peak / 1024.0))


CASES = {"window": case_window, "gl-choice": case_gl_choice, "script": case_script, "memcheck": case_memcheck, "no-display": case_no_display,
         "starts": case_starts, "huge-music": case_huge_music}


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in CASES:
        print(__doc__)
        return 2
    game_path, out, case = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    missing = e2e.missing_tools() if case != "no-display" else []
    if missing:
        print("FAILED (%s): %s not installed (scripts/install-deps installs them)" % (case, ", ".join(missing)))
        return 1
    out = os.path.join(out, case)
    os.makedirs(out, exist_ok=True)
    data_dir = os.path.join(os.path.dirname(game_path), "data")
    try:
        CASES[case](game_path, out, data_dir)
    except Failure as failure:
        print("FAILED (%s): %s" % (case, failure))
        return 1
    print("passed (%s); files in %s" % (case, out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
