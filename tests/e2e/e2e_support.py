"""Helpers of the end-to-end tests: a private Xvfb server, launching the game
with its trace on (retrying a launch that cannot reach the X server), reading
its trace lines and its screenshots, and saying each step as it is taken."""

import math
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import temp_folders  # noqa: E402,F401  (the scripts' temporary folders: e2e.temp_folders)

# Every line is written as it comes: a script that CTest ends for taking too
# long leaves its last step in CTest's output, not in a lost buffer.
sys.stdout.reconfigure(line_buffering=True)
STARTED = time.time()


def step(message):
    """Says what the script does next, on stderr: stdout stays for what the
    figure scripts measure. The seconds are for reading a log, never for
    judging."""
    print("[%6.1f s] %s" % (time.time() - STARTED, message), file=sys.stderr, flush=True)


SCREEN = (320, 480)
# "trace: <tag>: <what> @<seconds>"; the tag is one word.
TRACE = re.compile(r"^trace: [\w-]+: (.*) @(\d+\.\d+)$")
# "display: <context> on <renderer> (<why>)": the GL context made, said once
# at every start.
GL_CHOICE = re.compile(r"^display: (desktop GL|OpenGL ES 1\.1 through EGL) on (.+) \((.+)\)$")
# Where the game drew the planet's centre, and how far round it a touch arms
# the cannon instead of aiming, whenever the camera moved or zoomed; in the
# window's pixels at any size.
PLANET = re.compile(r"^planet at \((-?\d+), (-?\d+)\), cannon reach (\d+)$")
# Signs of a launch that lost the race with the X server (a few percent of
# starts on a fresh Xvfb).
CONNECT_FAILURES = ("Video initialization failed", "Couldn't open X11 display", "could not be opened",
                    "no X11 window")


# What the window tests run besides the program (scripts/install-deps
# installs them all).
TOOLS = ("Xvfb", "xdotool", "import", "convert", "xdpyinfo")


def missing_tools(tools=TOOLS):
    return [tool for tool in tools if not shutil.which(tool)]


class Failure(Exception):
    """A failed end-to-end check."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def xdotool(display, *args):
    args = [str(a) for a in args]
    result = subprocess.run(["xdotool"] + args, env=dict(os.environ, DISPLAY=display),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    check(result.returncode == 0, "xdotool %s failed: %s" % (" ".join(args), result.stderr))
    return result.stdout.strip()


# The game's window, by its title.
WINDOW_NAME = "^Cobalt Keep$"


def find_window(display, name=WINDOW_NAME):
    """The id of a shown window of that title on the display, or None."""
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                            env=dict(os.environ, DISPLAY=display), stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    windows = result.stdout.split()
    return windows[0] if result.returncode == 0 and windows else None


def wait_for(game, name):
    """Waits for a trace line (a hang is CTest's timeout to catch); fails at
    once when the game ends first."""
    step("waiting for \"%s\"" % name)
    game.expect(lambda _, what: what == name, "\"%s\" in the trace" % name)


# "page N entered": a page's elements arrived, its buttons take presses.
PAGE_ENTERED = re.compile(r"^page (\d+) entered$")


def entered_elsewhere(pages):
    """For Game.expect while the script waits for one of pages: another page
    that entered is a wrong turn (the tutorial instead of the title page, a
    dialog the script did not open), and waiting on would only wait for
    CTest's timeout."""

    def astray(_, what):
        match = PAGE_ENTERED.match(what)
        if match and int(match.group(1)) not in pages:
            return "the game entered page %s" % match.group(1)
        return None
    return astray


# A press counts as a further tap at most 319 ms after the finger's release,
# by the game's clock as its loop takes each event; a trace line carries the
# wall clock's time as the loop writes it, a little later.
TAP_INTERVAL = 0.319
DOWN = re.compile(r"^touch down 0 \((-?\d+), (-?\d+)\) taps (\d+)$")


def double_click(game, display, window, x, y, attempts=5):
    """A double click at (x, y) that the game takes as a double tap. The
    second click can reach a loaded game's loop late: the game judges the
    gap by its own clock, and a pair that reached it further apart than a
    double tap allows is clicked again; a pair within it must count 2."""
    up = "touch up 0 (%d, %d)" % (x, y)
    for _ in range(attempts):
        start = len(game.traces())
        xdotool(display, "mousemove", "--window", window, x, y, "click", "--repeat", "2", "--delay", "120", "1")
        steps = []

        def second_press(at, what):
            if DOWN.match(what) or what == up:
                steps.append(at)
            return len(steps) == 3
        index = game.expect(second_press, "the double click at (%d, %d) to reach the game" % (x, y), start)
        traces = game.traces()
        taps = int(DOWN.match(traces[index][0]).group(3))
        if taps == 2:
            return
        # The loop wrote the first press's line before it took the release,
        # and took the second press before it wrote that line: the two lines
        # are at least as far apart as the gap the game judged, however late
        # a loaded loop wrote them.
        gap = traces[index][1] - traces[steps[0]][1]
        check(gap > TAP_INTERVAL - 0.02,
              "a second press %.0f ms after the first counted as tap %d" % (gap * 1000, taps))
        # The next click must start a count of its own by the game's clock:
        # when the second release was sent says nothing of when the loop
        # took it, so wait for a frame the loop traced well after it.
        released = game.expect(lambda _, what: what == up, "the second release at (%d, %d)" % (x, y), index + 1)
        after = game.traces()[released][1] + 2 * TAP_INTERVAL

        def frame_after(at, what):
            return FRAME.match(what) is not None and game.traces()[at][1] > after
        game.expect(frame_after, "a frame %.0f ms after the second release" % (2000 * TAP_INTERVAL), released + 1)
    raise Failure("%d double clicks all reached the game too far apart" % attempts)


def dying_with_parent(command):
    """The command, made to get SIGTERM when the thread that starts it ends
    (through setpriv, where there is one): a test killed mid-run leaves no
    process of its own running."""
    setpriv = shutil.which("setpriv")
    return ([setpriv, "--pdeathsig", "TERM", "--"] if setpriv else []) + command


class Xvfb:
    """A private X server on a free display number. It listens on its
    abstract socket alone, which goes with the process however it ends: no
    socket file is ever left in /tmp/.X11-unix (clients try the abstract
    socket first). It ends with the test that started it. env: the
    server's own environment, if not ours."""

    def __init__(self, size=SCREEN, env=None):
        if not shutil.which("Xvfb"):
            raise RuntimeError("Xvfb is not installed (scripts/install-deps installs it)")
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            dying_with_parent(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size,
                               "-nolisten", "tcp", "-nolisten", "unix"]),
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                self.stop()
                raise RuntimeError("Xvfb exited before reporting its display")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.wait_ready()
        step("Xvfb %dx%d on %s" % (size[0], size[1], self.display))

    def wait_ready(self):
        while subprocess.run(["xdpyinfo", "-display", self.display], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode != 0:
            if self.process.poll() is not None:
                raise RuntimeError("the X server on %s exited before it answered" % self.display)
            time.sleep(0.1)

    def env(self, extra=None):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.update(extra or {})
        return env

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *args):
        self.stop()


def cpu_seconds(pid):
    """The process's user and system CPU so far, from /proc."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line.
    return (int(fields[11]) + int(fields[12])) / float(os.sysconf("SC_CLK_TCK"))


def minor_faults(pid):
    """The process's minor page faults so far (pages mapped in without a
    read from disk: mostly memory touched for the first time), from /proc."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # minflt is field 10 of the whole line.
    return int(fields[7])


def status_kib(pid, key):
    """A figure of the process's /proc status in KiB (VmHWM, VmRSS ...)."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def game_environment(save_dir, extra=None):
    env = dict(os.environ)
    env.update({"COBALT_KEEP_TRACE": "1", "SDL_AUDIODRIVER": "dummy", "XDG_DATA_HOME": save_dir})
    # The game's own allocations are checked by the unit tests; here Mesa's
    # and libX11's kept-to-exit memory is not ours to report.
    env.setdefault("ASAN_OPTIONS", "")
    env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1"
    env.update(extra or {})
    return env


FRAME = re.compile(r"^frame (\d+) drawn$")


class Game:
    """A running game whose stderr is collected line by line. The scripts
    wait for what the game says it did (its trace), never for wall time: a
    loaded machine or a sanitizer build draws far fewer frames a second; a
    hang is CTest's timeout to catch. With log, every line is also written
    there as it comes, so a run that CTest ends leaves what the game said."""

    def __init__(self, command, env, log=None):
        self.started = time.time()
        self.log = open(log, "w") if log else None
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True, errors="replace")
        self.lines = []
        self.parsed = []  # (what, time) of the trace lines among lines[:self.parsed_lines]
        self.parsed_lines = 0
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stderr:
            with self.lock:
                self.lines.append(line.rstrip("\n"))
            if self.log:
                self.log.write(line)
                self.log.flush()
        if self.log:
            self.log.close()

    def output(self):
        with self.lock:
            return list(self.lines)

    def ending(self):
        """How the game ended, or None while it runs."""
        code = self.process.poll()
        if code is None:
            return None
        if code < 0:
            try:
                return "the game was ended by %s" % signal.Signals(-code).name
            except ValueError:
                return "the game was ended by signal %d" % -code
        return "the game exited with status %d" % code

    def last_output(self, count=30):
        return "its last output lines:\n" + "\n".join(self.output()[-count:])

    def check_running(self, expected):
        """For a script's own waiting loop: fails, naming what it waited
        for, once the game has ended."""
        if self.process.poll() is not None:
            self.reader.join()
            raise Failure("expected %s, but %s; %s" % (expected, self.ending(), self.last_output()))

    def traces(self):
        """The trace lines as (what, time)."""
        with self.lock:
            for line in self.lines[self.parsed_lines:]:
                match = TRACE.match(line)
                if match:
                    self.parsed.append((match.group(1), float(match.group(2))))
            self.parsed_lines = len(self.lines)
            return list(self.parsed)

    def trace_names(self):
        return [name for name, _ in self.traces()]

    def wait_until(self, found, start=0):
        """Waits until found(index, what) holds for a trace line from index
        start on; returns that index, or None when the game ended first."""
        while True:
            ended = self.process.poll() is not None
            if ended:
                self.reader.join()
            traces = self.traces()
            for index in range(start, len(traces)):
                if found(index, traces[index][0]):
                    return index
            start = max(start, len(traces))
            if ended:
                return None
            time.sleep(0.02)

    def expect(self, found, expected, start=0, astray=None):
        """As wait_until, for what must come: returns the index found. When
        the game ends first, or astray(index, what) names a wrong turn in a
        trace line (it returns what happened, else None), the wait ends at
        once with a Failure naming what was expected and what happened."""
        turns = []

        def stop(index, what):
            if found(index, what):
                return True
            turn = astray(index, what) if astray else None
            if turn:
                turns.append(turn)
            return bool(turn)
        index = self.wait_until(stop, start)
        if index is None or turns:
            what = turns[0] if turns else self.ending()
            raise Failure("expected %s, but %s; %s" % (expected, what, self.last_output()))
        return index

    def wait_for_trace(self, name, start=0):
        """The time of the first trace line name from index start on."""
        index = self.wait_until(lambda _, what: what == name, start)
        return None if index is None else self.traces()[index][1]

    def frame(self):
        """The last frame drawn (0 before the first)."""
        for what, _ in reversed(self.traces()):
            match = FRAME.match(what)
            if match:
                return int(match.group(1))
        return 0

    def wait_frames(self, count):
        """Waits until count more frames were drawn (the game's own time:
        30 a second of play)."""
        target = self.frame() + count

        def reached(_, what):
            match = FRAME.match(what)
            return match is not None and int(match.group(1)) >= target
        self.expect(reached, "frame %d drawn" % target)

    def wait(self):
        step("waiting for the game to exit")
        code = self.process.wait()
        self.reader.join()
        step(self.ending())
        return code

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def launch(command, env, ready="first frame drawn", attempts=5, log=None):
    """Starts the game and waits for the ready trace, however long a loaded
    start takes; a start that ended without reaching the X server is tried
    again. Returns the running Game."""
    last = None
    for attempt in range(1, attempts + 1):
        step("starting %s (attempt %d), waiting for \"%s\"" % (" ".join(command), attempt, ready))
        game = Game(command, env, log)
        if game.wait_for_trace(ready) is not None:
            return game
        game.kill()
        game.reader.join()
        text = "\n".join(game.output())
        last = "%s; its output:\n%s" % (game.ending(), text)
        if not any(failure in text for failure in CONNECT_FAILURES):
            break
        step("the start could not reach the X server: %s" % game.ending())
        time.sleep(0.5 * attempt)
    raise Failure("the game did not reach \"%s\": %s" % (ready, last))


def read_rgb(path, size=SCREEN):
    """The image's pixels, resized to size, as bytes of r, g, b."""
    data = subprocess.run(["convert", path, "-resize", "%dx%d!" % size, "-depth", "8", "rgb:-"],
                          check=True, stdout=subprocess.PIPE).stdout
    if len(data) != size[0] * size[1] * 3:
        raise AssertionError("%s: unexpected pixel data" % path)
    return data


def pixel(data, x, y, width=SCREEN[0]):
    i = (y * width + x) * 3
    return data[i], data[i + 1], data[i + 2]


def mean_difference(a, b):
    return sum(abs(p - q) for p, q in zip(a, b)) / float(len(a))


def flipped_rows(data, size=SCREEN):
    row = size[0] * 3
    return b"".join(data[y * row:(y + 1) * row] for y in range(size[1] - 1, -1, -1))


def is_planet_blue(p):
    return p[2] > 120 and p[2] > p[0] + 50


def planet_centre(shot):
    """A point well inside the planet's disc: the middle of the first
    32 px patch that is blue all over (the disc is solid; the HUD's blue
    text, the bullets and the stars are thin)."""
    cell = 4
    columns, rows = SCREEN[0] // cell, SCREEN[1] // cell
    blue = [[0] * columns for _ in range(rows)]
    for row in range(rows):
        for column in range(columns):
            blue[row][column] = sum(1 for y in range(row * cell, row * cell + cell, 2)
                                    for x in range(column * cell, column * cell + cell, 2)
                                    if is_planet_blue(pixel(shot, x, y)))
    span = 8  # cells: a 32 px window
    best, at = -1, None
    for row in range(rows - span + 1):
        for column in range(columns - span + 1):
            total = sum(sum(blue[r][column:column + span]) for r in range(row, row + span))
            if total > best:
                best, at = total, (column, row)
    check(best > span * span * 2, "no planet on the screen (%d blue samples at best)" % best)
    return at[0] * cell + span * cell // 2, at[1] * cell + span * cell // 2


def planet_and_reach(game):
    """The planet's centre and the cannon's reach as the game last traced
    them."""
    for what in reversed(game.trace_names()):
        match = PLANET.match(what)
        if match:
            return int(match.group(1)), int(match.group(2)), int(match.group(3))
    raise Failure("the game traced no planet position")


class FireSweep:
    """A finger held down on the field, turning round the planet where the
    game last drew it, so that the guns sweep every direction. It goes down
    outside the cannon's reach, however far the camera has zoomed in (the
    game opens zoomed in): a touch inside it holds the cannon, which holds
    the fire. The planet slides away from the aim as the camera leads it, so
    every point circles the planet as last traced, kept inside the window."""

    # Beyond the reach: room for the camera to move between the frame traced
    # and the frame that takes the touch.
    REACH_MARGIN = 40

    def __init__(self, game, size, radius, step):
        self.game, self.size, self.step = game, size, step
        _, cy, reach = planet_and_reach(game)
        self.radius = max(radius, reach + self.REACH_MARGIN)
        # Above the planet, or below it when the camera has pushed it up.
        self.angle = 0.0 if cy - self.radius >= 5 else math.pi

    def point(self):
        cx, cy, _ = planet_and_reach(self.game)
        return (int(min(self.size[0] - 5, max(5, cx + self.radius * math.sin(self.angle)))),
                int(min(self.size[1] - 5, max(5, cy - self.radius * math.cos(self.angle)))))

    def turn(self):
        """The next point round."""
        self.angle += self.step
        return self.point()
