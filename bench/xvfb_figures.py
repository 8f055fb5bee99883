#!/usr/bin/env python3
"""Figures of the windowed game on the software rasteriser under a private
Xvfb (measured by hand, never by the tests):

  start GAME FLOOR_START [PAIRS]
      launch to the first drawn title frame, and the process's CPU up to it,
      of the game and of a minimal SDL + GL program that exits after its first
      swap (FLOOR_START, e.g. a build of idle-floor's floor_start.c), started
      alternately PAIRS times (default 7) on one Xvfb; medians and the ratio.

  load GAME [WxH] [SECONDS] [PATHS]
      for each GL path (default: "default,desktop,es1,es1-kept", i.e.
      COBALT_KEEP_GL unset, desktop, es1, and es1 on an X server whose
      allocator keeps the frames' memory, see below), the game idling on its
      title page: its CPU and the X server's CPU over SECONDS (default 20),
      the frames drawn a second and the pages the X server mapped in a frame
      (its minor faults); then the same frames a second beside `stress-ng
      --cpu N` with as many workers as the machine has cores, unpinned.
      Before and after, what this machine takes to receive a frame of that
      size from a socket into fresh pages and into a buffer kept from frame
      to frame.

      The EGL path's frames reach the X server through the socket, one
      XPutImage each. With the game as its only client the server receives
      each into memory it has just mapped (its allocator gives the memory
      back after each frame), and what a fresh page costs is the machine's.
      When another client's request comes at the right moment between two
      frames, the allocator keeps that memory for good; that is a matter of
      timing, so "es1-kept" starts the X server with glibc's allocator told
      to keep it from the start instead.

  memory GAME FLOOR [PAIRS] [SECONDS]
      the peak resident memory (VmHWM) of the game idling on its title page
      for SECONDS (default 20) and of a minimal SDL + GL loop (FLOOR, e.g. a
      build of idle-floor's floor.c, run as "FLOOR 600 1"), alternately
      PAIRS times (default 3) on one Xvfb at 320x480; medians and the game's
      peak above the floor's.

The game runs with the preferences of a player who has seen the tutorial,
so that it starts on the title page."""

import mmap
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "e2e"))
import e2e_support as e2e  # noqa: E402
import menu_e2e  # noqa: E402

cpu_seconds = e2e.cpu_seconds
minor_faults = e2e.minor_faults
status_kib = e2e.status_kib


def run_to_line(command, env, line, attempts=5):
    """Starts command and reads its stderr until a line containing line:
    (wall ms from launch to the line, the process's CPU seconds then). The
    process is then stopped (SIGTERM) and reaped. A start that cannot reach
    the X server (a few percent on these machines) is tried again."""
    for attempt in range(attempts):
        found = run_once_to_line(command, env, line)
        if found:
            return found
        time.sleep(0.5)
    raise SystemExit("%s ended without \"%s\" %d times" % (command[0], line, attempts))


def run_once_to_line(command, env, line):
    started = time.time()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                               errors="replace")
    found = None
    for text in process.stderr:
        if line in text:
            wall = (float(text.rsplit("@", 1)[1]) - started) * 1000.0
            try:
                cpu = cpu_seconds(process.pid)
            except (FileNotFoundError, ProcessLookupError):
                cpu = None
            found = (wall, cpu)
            break
    os.kill(process.pid, signal.SIGTERM)  # not yet reaped: at worst a zombie
    process.stderr.read()
    _, _, usage = os.wait4(process.pid, 0)
    process.returncode = 0
    if found is None:
        return None
    if found[1] is None:  # it exited at once: its whole CPU is the start's
        found = (found[0], usage.ru_utime + usage.ru_stime)
    return found


def seeded_save(game):
    """A save folder that starts the game on its title page, removed when
    the script ends."""
    save = e2e.temp_folders.until_exit("bench")
    menu_e2e.seed_first_run(game, save)
    return save


def start_figures(game, floor, pairs):
    save = seeded_save(game)
    games, floors = [], []
    with e2e.Xvfb() as server:
        env = e2e.game_environment(save, {"DISPLAY": server.display})
        for _ in range(pairs):
            floors.append(run_to_line([floor], env, "first frame drawn"))
            games.append(run_to_line([game], env, "first frame drawn"))
    game_ms = statistics.median(w for w, _ in games)
    floor_ms = statistics.median(w for w, _ in floors)
    print("start to the first frame, %d alternating pairs, Xvfb 320x480 (%s)" % (pairs, game))
    print("  game : median %5.0f ms, CPU %.2f s (runs: %s)" % (
        game_ms, statistics.median(c for _, c in games), ", ".join("%.0f" % w for w, _ in games)))
    print("  floor: median %5.0f ms, CPU %.2f s (runs: %s)" % (
        floor_ms, statistics.median(c for _, c in floors), ", ".join("%.0f" % w for w, _ in floors)))
    print("  ratio of medians: %.2f" % (game_ms / floor_ms))


# Makes the X server's allocator keep the memory of big requests: blocks
# under 32 MB come from its heap, not from maps of their own, and it gives
# back no freed heap under 64 MB.
KEEPING_ALLOCATOR = "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864"


def idle_run(game, save, size, seconds, path, stress):
    """(game CPU s, X server CPU s, frames a second, X server's pages mapped
    in a frame, the display line) of the idling title page."""
    server_env = dict(os.environ, GLIBC_TUNABLES=KEEPING_ALLOCATOR) if path.endswith("-kept") else None
    with e2e.Xvfb(size, server_env) as server:
        extra = {"DISPLAY": server.display, "COBALT_KEEP_SCREEN": "%dx%d" % size}
        if path != "default":
            extra["COBALT_KEEP_GL"] = path.split("-")[0]
        env = e2e.game_environment(save, extra)
        if path == "default":
            env.pop("COBALT_KEEP_GL", None)
        stressor = None
        if stress:
            stressor = subprocess.Popen(["stress-ng", "--cpu", str(os.cpu_count()), "--quiet"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            running = e2e.launch([game], env)
            running.wait_for_trace("page 1 entered")
            chosen = [line for line in running.output() if line.startswith("display: ")]
            time.sleep(1.0)
            frames, game_cpu, x_cpu = running.frame(), cpu_seconds(running.process.pid), \
                cpu_seconds(server.process.pid)
            x_pages = minor_faults(server.process.pid)
            wall = time.time()
            time.sleep(seconds)
            wall = time.time() - wall
            frames = running.frame() - frames
            game_cpu = cpu_seconds(running.process.pid) - game_cpu
            x_cpu = cpu_seconds(server.process.pid) - x_cpu
            x_pages = minor_faults(server.process.pid) - x_pages
            running.process.send_signal(signal.SIGTERM)
            running.wait()
        finally:
            if stressor:
                stressor.send_signal(signal.SIGTERM)
                stressor.wait()
    return game_cpu, x_cpu, frames / wall, x_pages / max(frames, 1), chosen[0] if chosen else "(no display line)"


def receive_frames(size, frames):
    """(ms a frame, into fresh pages; ms a frame, into one kept buffer) to
    receive frames of size bytes from a local socket, as an X server
    receives XPutImage requests."""
    sender, receiver = socket.socketpair()
    payload = b"\x5a" * size

    def send():
        for _ in range(2 * frames):
            sender.sendall(payload)

    def receive(buffer):
        view = memoryview(buffer)
        got = 0
        while got < size:
            got += receiver.recv_into(view[got:])
        view.release()

    thread = threading.Thread(target=send)
    thread.start()
    kept = bytearray(size)
    times = []
    for fresh in (True, False):
        started = time.perf_counter()
        for _ in range(frames):
            if fresh:
                pages = mmap.mmap(-1, size)
                receive(pages)
                pages.close()
            else:
                receive(kept)
        times.append((time.perf_counter() - started) * 1000.0 / frames)
    thread.join()
    sender.close()
    receiver.close()
    return tuple(times)


def print_page_cost(size):
    fresh, kept = receive_frames(size[0] * size[1] * 4, 60)
    print("  a %dx%d frame from a socket: %.2f ms into fresh pages, %.2f ms into a kept buffer; load %s"
          % (size + (fresh, kept, " ".join(open("/proc/loadavg").read().split()[:3]))))


def load_figures(game, size, seconds, paths):
    save = seeded_save(game)
    print("title page idle at %dx%d over %.0f s, Xvfb, Mesa llvmpipe (%s)" % (size + (seconds, game)))
    print_page_cost(size)
    for path in paths:
        game_cpu, x_cpu, fps, x_pages, chosen = idle_run(game, save, size, seconds, path, False)
        loaded = idle_run(game, save, size, seconds, path, True)
        print("  %-8s game %5.2f s + X server %5.2f s = %5.2f s CPU; %4.1f fps; %4.1f fps beside stress-ng;"
              " X server %4.0f new pages a frame" % (path, game_cpu, x_cpu, game_cpu + x_cpu, fps, loaded[2],
                                                      x_pages))
        print("           %s" % chosen)
    print_page_cost(size)


def idle_peak(process, seconds):
    """VmHWM in KiB of the process once it has idled for seconds; it is
    then stopped."""
    try:
        time.sleep(seconds)
        if process.poll() is not None:
            raise SystemExit("%s ended early (status %d)" % (process.args[0], process.returncode))
        return status_kib(process.pid, "VmHWM")
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
        process.wait()


def floor_peak(floor, env, seconds, attempts=5):
    """idle_peak of the floor program; a start that could not reach the X
    server (a few percent on these machines) is tried again."""
    for attempt in range(attempts):
        process = subprocess.Popen([floor, "600", "1"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        if process.poll() is None:
            return idle_peak(process, seconds - 1.0)
        time.sleep(0.5)
    raise SystemExit("%s could not start %d times" % (floor, attempts))


def memory_figures(game, floor, pairs, seconds):
    save = seeded_save(game)
    games, floors = [], []
    with e2e.Xvfb() as server:
        env = e2e.game_environment(save, {"DISPLAY": server.display})
        for _ in range(pairs):
            floors.append(floor_peak(floor, env, seconds))
            running = e2e.launch([game], env, "page 1 entered")
            games.append(idle_peak(running.process, seconds))
            running.wait()
    game_mib = statistics.median(games) / 1024.0
    floor_mib = statistics.median(floors) / 1024.0
    print("idle peak resident (VmHWM) after %.0f s, %d alternating pairs, Xvfb 320x480 (%s)" % (seconds, pairs, game))
    print("  game : median %6.1f MiB (runs: %s)" % (game_mib, ", ".join("%.1f" % (k / 1024.0) for k in games)))
    print("  floor: median %6.1f MiB (runs: %s)" % (floor_mib, ", ".join("%.1f" % (k / 1024.0) for k in floors)))
    print("  game above the floor: %.1f MiB" % (game_mib - floor_mib))


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("start", "load", "memory"):
        print(__doc__)
        return 2
    game = os.path.abspath(sys.argv[2])
    if sys.argv[1] == "start":
        if len(sys.argv) < 4:
            print(__doc__)
            return 2
        start_figures(game, os.path.abspath(sys.argv[3]), int(sys.argv[4]) if len(sys.argv) > 4 else 7)
    elif sys.argv[1] == "memory":
        if len(sys.argv) < 4:
            print(__doc__)
            return 2
        memory_figures(game, os.path.abspath(sys.argv[3]), int(sys.argv[4]) if len(sys.argv) > 4 else 3,
                       float(sys.argv[5]) if len(sys.argv) > 5 else 20.0)
    else:
        size = tuple(int(v) for v in sys.argv[3].split("x")) if len(sys.argv) > 3 else (640, 960)
        seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 20.0
        paths = sys.argv[5].split(",") if len(sys.argv) > 5 else ["default", "desktop", "es1", "es1-kept"]
        load_figures(game, size, seconds, paths)
    return 0


if __name__ == "__main__":
    sys.exit(main())
