"""The score server on its own, seen from outside as clients see it:

- a database made in the format of the server before the best table (scores
  only), of 10,000 and of 1,000,000 scores: its start-up (which brings it up
  to date), the top list, a device's own scores and a submit, each a round
  trip; a submit while three clients ask for top lists without a pause; the
  cost of that older server's top-list query on the same file; a device's
  best row deleted and a score changed by hand while the server runs; and
  the start-up of a file whose best table was kept only on insert;
- 600 and 1,000 connections each sending a top-list request at once, from
  one thread and from a thread each, and 300 under a limit of 128 open
  files: how many are answered, and when the last is;
- 1,100 idle connections under a limit of 1,024 open files: a submit's round
  trip, the server's CPU share while they are held, and when the server has
  closed them all;
- 1,200 clients trickling a request a byte a second and connecting again
  whenever they are closed, under the same limit: top lists meanwhile;
- --backup and --restore of the file of 1,000,000 scores while the server
  runs on it and four clients each submit every 20 ms, then --restore of
  the copy in UTF-16 (read row by row): how long each takes, the submits
  meanwhile (refused, and the longest any waited), and what the server lists
  and stores after the restores; and a --backup to another name killed
  part-way, whose partial file the next command there removes;
- 100 clients that hang up before their replies, and 200 submits to a
  database file removed under the server: what the server says.

Run through bench/run-all, which keeps the figures in bench/results/.
"""

import contextlib
import os
import random
import resource
import selectors
import shutil
import socket
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
SERVER_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "scoreserver")
sys.path.insert(0, SERVER_DIR)
import wire  # noqa: E402

SUBMIT_SCHEMA = "uint256 int16 int16 string:3 int64 int64 int32 byte int32 int32"
ROW_SCHEMA = "int64 datetime string:3 int32 int32 int32 byte skip:7"
INT64_MAX = (1 << 63) - 1
GAME_KEY = "cobalt-keep"
MODE = 3000

# The scores table as the server kept it before the best table, and its top
# list: each device's best found by a window over every score of the mode.
OLD_SCHEMA = """
CREATE TABLE scores (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    game_key TEXT NOT NULL,
    board INTEGER NOT NULL,
    device TEXT NOT NULL,
    platform INTEGER NOT NULL,
    mode INTEGER NOT NULL,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    last_wave INTEGER NOT NULL,
    extra_waves INTEGER NOT NULL,
    seconds INTEGER NOT NULL,
    kills INTEGER NOT NULL,
    date INTEGER NOT NULL
);
CREATE INDEX scores_by_mode ON scores (game_key, mode, score DESC, date);
"""
OLD_TOP = ("SELECT score, date, name, kills, last_wave, seconds, extra_waves FROM ("
           " SELECT *, ROW_NUMBER() OVER (PARTITION BY device, platform ORDER BY score DESC, date, id) AS place"
           " FROM scores WHERE game_key = ? AND mode = ?) WHERE place = 1 ORDER BY score DESC, date, id LIMIT 100")


def make_old_database(path, rows):
    """rows scores of rows // 20 devices in one mode, dates one second apart."""
    rng = random.Random(rows)
    devices = max(100, rows // 20)
    db = sqlite3.connect(path)
    db.executescript(OLD_SCHEMA)
    db.execute("PRAGMA synchronous = OFF")
    base = 1700000000
    db.executemany(
        "INSERT INTO scores (game_key, board, device, platform, mode, name, score, last_wave, extra_waves,"
        " seconds, kills, date) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
        ((GAME_KEY, 10001, "%064x" % rng.randrange(devices), 2, MODE, "ABC", rng.randrange(10000000),
          rng.randrange(60), rng.randrange(3), rng.randrange(100000), rng.randrange(1000000), base + i)
         for i in range(rows)))
    db.commit()
    db.close()
    return devices


class Server:
    def __init__(self, folder, *arguments, files=None):
        self.errors_path = os.path.join(folder, "stderr-%d.txt" % time.monotonic_ns())
        self.errors = open(self.errors_path, "wb")

        def limit():
            if files:
                resource.setrlimit(resource.RLIMIT_NOFILE, (files, files))

        start = time.monotonic()
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(SERVER_DIR, "scoreserver.py"), "--port", "0"] + list(arguments),
            stdout=subprocess.PIPE, stderr=self.errors, preexec_fn=limit)
        line = self.process.stdout.readline().decode()
        self.startup = time.monotonic() - start
        if not line.startswith("PORT "):
            self.process.wait()
            raise SystemExit("scoreserver_bench: the server did not start: %s" % self.stderr())
        self.port = int(line.split()[1])
        self.key = wire.key_for_url("http://127.0.0.1:%d/" % self.port)

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()
        self.errors.close()
        return self.stderr()

    def stderr(self):
        with open(self.errors_path, "rb") as errors:
            return errors.read().decode("utf-8", "replace")

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.process.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def open_files(self):
        return len(os.listdir("/proc/%d/fd" % self.process.pid))

    def request_text(self, operation, board, schema, values):
        query = wire.encode_request(operation, GAME_KEY, board, schema, values, self.key)
        return ("GET /?q=%s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n\r\n" % (
            query, self.port)).encode()

    def ask(self, operation, board, schema, values):
        """(status, rows, seconds) of one request over a connection of its own."""
        text = self.request_text(operation, board, schema, values)
        start = time.monotonic()
        with socket.create_connection(("127.0.0.1", self.port), timeout=60) as connection:
            connection.sendall(text)
            reply = b""
            while True:
                part = connection.recv(65536)
                if not part:
                    break
                reply += part
        seconds = time.monotonic() - start
        body = reply.split(b"\r\n\r\n", 1)[1]
        status, rows = wire.decode_reply(body, self.key, ROW_SCHEMA)
        return status, rows, seconds

    def top(self):
        return self.ask(1, 10003, "int16", [MODE])

    def own(self, device):
        return self.ask(1, 11000, "uint256 int16 int16", [device, 2, MODE])

    def submit(self, device, score):
        return self.ask(2, 10001, SUBMIT_SCHEMA, [device, 2, MODE, "NEW", INT64_MAX - score, score, 9, 1, 300, 1000])


def file_size(path):
    db = sqlite3.connect(path)
    size = db.execute("PRAGMA page_size").fetchone()[0]
    pages = db.execute("PRAGMA page_count").fetchone()[0]
    free = db.execute("PRAGMA freelist_count").fetchone()[0]
    db.close()
    return "%.1f MB, %.1f MB of it free for reuse" % (pages * size / 1e6, free * size / 1e6)


def ms(seconds):
    return "%.2f ms" % (seconds * 1000)


def timed(call, count):
    times = []
    for _ in range(count):
        status, _, seconds = call()
        if status != 1:
            raise SystemExit("scoreserver_bench: a request failed with status 0x%X" % status)
        times.append(seconds)
    return statistics.median(times), max(times)


def scores_section(folder, rows):
    path = os.path.join(folder, "scores-%d.sqlite3" % rows)
    start = time.monotonic()
    devices = make_old_database(path, rows)
    made = time.monotonic() - start
    db = sqlite3.connect(path)
    start = time.monotonic()
    old_list = db.execute(OLD_TOP, (GAME_KEY, MODE)).fetchall()
    old_cost = time.monotonic() - start
    db.close()

    server = Server(folder, "--db", path)
    print("## %d scores of %d devices in one mode (made in %.1f s)" % (rows, devices, made))
    print("start-up, bringing the database up to date: %.2f s" % server.startup)
    status, first, _ = server.top()
    same = status == 1 and [tuple(row) for row in first] == [
        (r[0], float(r[1]), r[2], r[3], r[4], r[5], r[6]) for r in old_list]
    print("top list the same as the older server's: %s (%d rows)" % ("yes" if same else "NO", len(first)))
    print("the older server's top-list query, in-process: %s" % ms(old_cost))
    timed(server.top, 5)
    median, worst = timed(server.top, 100)
    print("top list, 100 rows (median / max of 100): %s / %s" % (ms(median), ms(worst)))
    median_own, worst_own = timed(lambda: server.own(random.randrange(devices)), 100)
    print("own scores (median / max of 100): %s / %s" % (ms(median_own), ms(worst_own)))
    rng = random.Random(1)
    median_submit, worst_submit = timed(lambda: server.submit(rng.randrange(devices), rng.randrange(10000000)), 100)
    print("submit (median / max of 100): %s / %s" % (ms(median_submit), ms(worst_submit)))

    stop = threading.Event()
    asked = [0]

    def ask_top_lists():
        while not stop.is_set():
            server.top()
            asked[0] += 1

    askers = [threading.Thread(target=ask_top_lists) for _ in range(3)]
    for asker in askers:
        asker.start()
    time.sleep(0.2)
    median_beside, worst_beside = timed(lambda: server.submit(rng.randrange(devices), rng.randrange(10000000)), 50)
    stop.set()
    for asker in askers:
        asker.join()
    print("submit beside three clients asking for top lists (median / max of 50): %s / %s (%d top lists meanwhile)"
          % (ms(median_beside), ms(worst_beside), asked[0]))

    # By hand, as a host removes a forged score: the leader's best row, then
    # the runner-up's score lowered.
    db = sqlite3.connect(path, timeout=10, isolation_level=None)
    leader, runner_up = [row[0] for row in db.execute(
        "SELECT id FROM best WHERE game_key = ? AND mode = ? ORDER BY score DESC, date, id LIMIT 2", (GAME_KEY, MODE))]
    start = time.monotonic()
    db.execute("DELETE FROM scores WHERE id = ?", (leader,))
    deleted = time.monotonic() - start
    start = time.monotonic()
    db.execute("UPDATE scores SET score = 1 WHERE id = ?", (runner_up,))
    changed = time.monotonic() - start
    expected = [(r[0], float(r[1]), r[2], r[3], r[4], r[5], r[6]) for r in db.execute(OLD_TOP, (GAME_KEY, MODE))]
    db.close()
    status, after, _ = server.top()
    print("by hand while it runs: the leader's best row deleted in %s, the runner-up's score lowered in %s;"
          " top list then the same as a recomputation: %s" % (
              ms(deleted), ms(changed), "yes" if status == 1 and [tuple(r) for r in after] == expected else "NO"))
    errors = server.stop()
    db = sqlite3.connect(path)
    kept = db.execute("SELECT COUNT(*) FROM scores").fetchone()[0]
    indexes = [row[0] for row in db.execute("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name")]
    db.close()
    submitted = 100 + 50
    print("rows kept: %d of %d (one deleted by hand), and the %d submitted" % (kept - submitted, rows, submitted))
    print("indexes: %s; the file: %s" % (", ".join(indexes), file_size(path)))
    again = Server(folder, "--db", path)
    errors += again.stop()
    print("start-up once up to date: %.2f s" % again.startup)
    # As the file was before best followed deletes: scores_by_mode beside
    # scores_by_device, and best kept only on insert.
    db = sqlite3.connect(path)
    db.executescript("DROP TRIGGER scores_keep_best_on_delete; DROP TRIGGER scores_keep_best_on_update;"
                     " CREATE INDEX scores_by_mode ON scores (game_key, mode, score DESC, date);")
    db.close()
    before = file_size(path)
    again = Server(folder, "--db", path)
    errors += again.stop()
    print("start-up of a file whose best was kept only on insert, with scores_by_mode (best filled anew, the"
          " index dropped): %.2f s; the file before: %s, after: %s" % (again.startup, before, file_size(path)))
    if errors:
        print("server said: %r" % errors[:500])
    print()
    return median


def copy_command(path, option, copy):
    """(status, seconds, what it said) of scoreserver.py --backup or --restore."""
    start = time.monotonic()
    done = subprocess.run([sys.executable, os.path.join(SERVER_DIR, "scoreserver.py"), "--db", path, option, copy],
                          capture_output=True)
    said = (done.stdout + done.stderr).decode().strip().replace(os.path.dirname(path) + os.sep, "")
    return done.returncode, time.monotonic() - start, said


def in_utf16(path, other):
    """The scores of the database at path in a new file in UTF-16le, made
    row by row: SQLite copies no file into another text encoding."""
    source = sqlite3.connect(path)
    db = sqlite3.connect(other, isolation_level=None)
    try:
        db.execute("PRAGMA encoding = 'UTF-16le'")
        db.execute(source.execute("SELECT sql FROM sqlite_master WHERE name = 'scores'").fetchone()[0])
        db.execute("BEGIN")
        db.executemany("INSERT INTO scores VALUES (%s)" % ", ".join("?" * 13), source.execute("SELECT * FROM scores"))
        db.execute("COMMIT")
    finally:
        db.close()
        source.close()


def killed_backup(path, copy):
    """Kills (SIGKILL) a --backup of path to copy once its partial file has
    grown past a few megabytes; the partial file's path and size."""
    command = subprocess.Popen([sys.executable, os.path.join(SERVER_DIR, "scoreserver.py"), "--db", path,
                                "--backup", copy], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    folder, prefix = os.path.dirname(copy), "." + os.path.basename(copy) + "."
    partial, size = None, 0
    deadline = time.monotonic() + 60
    while command.poll() is None and size < 8e6 and time.monotonic() < deadline:
        partial = next((os.path.join(folder, name) for name in os.listdir(folder) if name.startswith(prefix)), None)
        if partial:
            with contextlib.suppress(OSError):
                size = os.path.getsize(partial)
        time.sleep(0.005)
    command.kill()
    command.wait()
    with contextlib.suppress(OSError, TypeError):
        size = os.path.getsize(partial)
    return partial, size


def backup_section(folder, rows, clients=4):
    """--backup and --restore of the scores section's file, a server running
    on it and clients submitting every 20 ms beside."""
    path = os.path.join(folder, "scores-%d.sqlite3" % rows)
    copy = os.path.join(folder, "backup-%d.sqlite3" % rows)
    print("## --backup and --restore at %d scores, a server running on the file (%s), %d clients submitting"
          % (rows, file_size(path), clients))
    server = Server(folder, "--db", path)
    rng = random.Random(2)
    stop = threading.Event()
    submits = []  # (start, status or None, seconds)

    def submit_beside(number):
        rng = random.Random(number)
        while not stop.is_set():
            start = time.monotonic()
            try:
                status, _, seconds = server.submit(rng.randrange(1000), rng.randrange(10000000))
            except (OSError, IndexError):
                status, seconds = None, time.monotonic() - start
            submits.append((start, status, seconds))
            time.sleep(0.02)

    def beside(begin, end):
        """The submits sent while a command ran."""
        during = [(status, seconds) for start, status, seconds in submits if begin <= start <= end]
        acknowledged = [seconds for status, seconds in during if status == 1]
        refused = [seconds for status, seconds in during if status != 1]
        # The longest stretch without an acknowledgement: about how long the file was held.
        answers = sorted([begin, end] + [start + seconds for start, status, seconds in submits
                                         if status == 1 and begin <= start + seconds <= end])
        held = max(later - earlier for earlier, later in zip(answers, answers[1:]))
        return "%d submits meanwhile; %d acknowledged, the slowest after %s; %d refused%s; none acknowledged" \
            " for %.2f s at the longest" % (
                len(during), len(acknowledged), ms(max(acknowledged, default=0)), len(refused),
                ", after %s to %s" % (ms(min(refused)), ms(max(refused))) if refused else "", held)

    submitters = [threading.Thread(target=submit_beside, args=(number,)) for number in range(clients)]
    for submitter in submitters:
        submitter.start()
    time.sleep(0.5)
    begin = time.monotonic()
    status, seconds, said = copy_command(path, "--backup", copy)
    print("--backup: %.2f s, status %d (%s); %s" % (seconds, status, said, beside(begin, begin + seconds)))
    db = sqlite3.connect(copy)
    check = db.execute("PRAGMA quick_check").fetchone()[0]
    copied = db.execute("SELECT COUNT(*) FROM scores").fetchone()[0]
    expected = [(r[0], float(r[1])) + tuple(r[2:]) for r in db.execute(
        "SELECT s.score, s.date, s.name, s.kills, s.last_wave, s.seconds, s.extra_waves FROM best AS b"
        " CROSS JOIN scores AS s ON s.id = b.id WHERE b.game_key = ? AND b.mode = ?"
        " ORDER BY b.score DESC, b.date, b.id LIMIT 100", (GAME_KEY, MODE))]
    db.close()
    print("the copy: quick_check %s, %d scores" % (check, copied))
    killed = killed_backup(path, os.path.join(folder, "backup-killed-%d.sqlite3" % rows))
    time.sleep(1.0)  # scores stored after the backup, which the restore takes back
    begin = time.monotonic()
    status, seconds, said = copy_command(path, "--restore", copy)
    print("--restore: %.2f s, status %d (%s); %s" % (seconds, status, said, beside(begin, begin + seconds)))
    print("a --backup to another name killed (SIGKILL) part-way left its partial file of %.1f MB; the --restore"
          " removed it: %s" % (killed[1] / 1e6, "yes" if not os.path.exists(killed[0]) else "NO"))
    other = os.path.join(folder, "backup-%d-utf16.sqlite3" % rows)
    start = time.monotonic()
    in_utf16(copy, other)
    made = time.monotonic() - start
    begin = time.monotonic()
    status, seconds, said = copy_command(path, "--restore", other)
    print("--restore of the copy in UTF-16le (made in %.1f s), read row by row: %.2f s, status %d (%s); %s" % (
        made, seconds, status, said, beside(begin, begin + seconds)))
    stop.set()
    for submitter in submitters:
        submitter.join()
    status, top, _ = server.top()
    same = status == 1 and [tuple(row) for row in top][:len(expected)] == expected[:len(top)]
    print("top list right after the restores: the copy's: %s" % ("yes" if same else "NO"))
    status, _, _ = server.submit(rng.randrange(1000), 10 ** 9)
    status_top, top, _ = server.top()
    print("a submit after it: status %d, at the top of the list: %s" % (
        status, "yes" if status_top == 1 and top and top[0][0] == 10 ** 9 else "NO"))
    errors = server.stop()
    print("server said %d lines%s" % (len(errors.splitlines()), ": %r" % errors[:300] if errors else ""))
    print()


def idle_section(folder):
    connections = 1100
    files = 1024
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if hard != resource.RLIM_INFINITY and hard < connections + 100:
        print("## idle connections: skipped, this process may open only %d files" % hard)
        return
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, connections + 100), hard))
    server = Server(folder, "--db", ":memory:", files=files)
    print("## %d idle connections, the server limited to %d open files" % (connections, files))
    opened = []
    start = time.monotonic()
    for _ in range(connections):
        opened.append(socket.create_connection(("127.0.0.1", server.port), timeout=30))
    opened_in = time.monotonic() - start
    status, _, seconds = server.submit(6, 1000)
    print("connections opened in %.2f s; a submit right behind them: %s (status %d)" % (opened_in, ms(seconds), status))
    print("the server holds %d files" % server.open_files())
    time.sleep(0.5)
    status, _, seconds = server.submit(7, 1234)
    print("submit round trip meanwhile: %s (status %d)" % (ms(seconds), status))
    cpu_before, wall_before = server.cpu_seconds(), time.monotonic()
    time.sleep(3)
    share = (server.cpu_seconds() - cpu_before) / (time.monotonic() - wall_before)
    print("server CPU while they are held: %.1f %% of a core" % (share * 100))

    # Each connection reads as its end once the server has closed it.
    for connection in opened:
        connection.setblocking(False)
    open_ones = set(opened)
    last = 0.0
    deadline = time.monotonic() + 60
    while open_ones and time.monotonic() < deadline:
        for connection in list(open_ones):
            try:
                if connection.recv(1) == b"":
                    open_ones.discard(connection)
                    last = time.monotonic() - start
            except BlockingIOError:
                pass
            except OSError:
                open_ones.discard(connection)
                last = time.monotonic() - start
        time.sleep(0.05)
    print("closed by the server: %d of %d, the last %.1f s after the first was opened"
          % (connections - len(open_ones), connections, last))
    for connection in opened:
        connection.close()
    status, _, seconds = server.submit(8, 4321)
    print("submit afterwards: %s (status %d)" % (ms(seconds), status))
    errors = server.stop()
    print("server said: %d lines%s" % (len(errors.splitlines()), ", with a traceback" if "Traceback" in errors else ""))
    print()


def enough_files(count):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if hard != resource.RLIM_INFINITY and hard < count:
        return False
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, count), hard))
    return True


def read_to_end(connections, deadline):
    """Each connection's bytes until the server closed it, and when that was (None: not by the deadline)."""
    got = {connection: bytearray() for connection in connections}
    ended = {}
    with selectors.DefaultSelector() as selector:
        for connection in connections:
            connection.setblocking(False)
            selector.register(connection, selectors.EVENT_READ)
        while len(ended) < len(connections) and time.monotonic() < deadline:
            for key, _ in selector.select(max(0.0, deadline - time.monotonic())):
                try:
                    part = key.fileobj.recv(65536)
                except BlockingIOError:
                    continue
                except OSError:
                    part = b""
                if part:
                    got[key.fileobj] += part
                else:
                    selector.unregister(key.fileobj)
                    ended[key.fileobj] = time.monotonic()
    return [(bytes(got[c]), ended.get(c)) for c in connections]


def burst_section(folder):
    print("## connections each sending a top-list request at once")
    if not enough_files(1100):
        print("skipped: this process may not open enough files")
        print()
        return
    for count, files, threads in ((600, None, False), (1000, None, False), (600, None, True), (1000, None, True),
                                  (300, 128, False)):
        server = Server(folder, "--db", ":memory:", files=files)
        request = server.request_text(1, 10003, "int16", [MODE])
        connections = [None] * count
        go = threading.Event()

        def connect(number):
            go.wait()
            try:
                connection = socket.create_connection(("127.0.0.1", server.port), timeout=30)
                connection.sendall(request)
                connections[number] = connection
            except OSError:
                pass

        start = time.monotonic()
        if threads:
            workers = [threading.Thread(target=connect, args=(number,)) for number in range(count)]
            for worker in workers:
                worker.start()
            start = time.monotonic()
            go.set()
            for worker in workers:
                worker.join()
        else:
            go.set()
            for number in range(count):
                connect(number)
        sent = time.monotonic() - start
        opened = [connection for connection in connections if connection is not None]
        replies = read_to_end(opened, time.monotonic() + 60)
        answered = [ended for reply, ended in replies
                    if ended is not None and reply.startswith(b"HTTP/1.1 200 ")
                    and wire.decode_reply(reply.split(b"\r\n\r\n", 1)[1], server.key, ROW_SCHEMA)[0] == 1]
        for connection in opened:
            connection.close()
        status, _, seconds = server.top()
        alive = server.process.poll() is None
        errors = server.stop()
        print("%d at once%s, %s: sent in %.2f s; %d answered, the last %.2f s after the first was sent;"
              " afterwards %s, a top list in %s (status %d); server said %d lines" % (
                  count, " under a limit of %d files" % files if files else "",
                  "a thread each" if threads else "from one thread", sent, len(answered),
                  max(answered) - start if answered else 0, "serving" if alive else "NOT SERVING",
                  ms(seconds), status, len(errors.splitlines())))
    print()


def removed_database_section(folder):
    print("## 200 submits to a database file removed under the server")
    path = os.path.join(folder, "removed.sqlite3")
    server = Server(folder, "--db", path)
    server.submit(1, 100)
    os.remove(path)
    statuses = [server.submit(2, 200)[0] for _ in range(200)]
    errors = server.stop()
    print("status 0xF400: %d of 200; server said %d line(s)" % (statuses.count(0xF400), len(errors.splitlines())))
    print()


def trickle_section(folder, at_once):
    """Clients that send a byte of a request each second and connect again
    whenever the server closes them, beside one that asks for top lists."""
    tricklers, files, seconds = 1200, 1024, 8.0
    print("## %d clients trickling a request (%s) and reconnecting, the server limited to %d open files" % (
        tricklers, "the first byte at once" if at_once else "the first byte after up to a second", files))
    if not enough_files(tricklers + 200):
        print("skipped: this process may not open enough files")
        print()
        return
    server = Server(folder, "--db", ":memory:", files=files)
    stop = threading.Event()
    reconnects = [0]

    def trickle():
        selector = selectors.DefaultSelector()

        def connect():
            try:
                connection = socket.create_connection(("127.0.0.1", server.port), timeout=5)
            except OSError:
                return
            connection.setblocking(False)
            selector.register(connection, selectors.EVENT_READ)
            reconnects[0] += 1
            try:
                if at_once:
                    connection.send(b"G")
            except OSError:
                pass

        for _ in range(tricklers):
            connect()
        next_byte = time.monotonic()
        while not stop.is_set():
            for key, _ in selector.select(0.05):
                try:
                    ended = key.fileobj.recv(4096) == b""
                except BlockingIOError:
                    ended = False
                except OSError:
                    ended = True
                if ended:
                    selector.unregister(key.fileobj)
                    key.fileobj.close()
                    connect()
            if time.monotonic() >= next_byte:
                for key in list(selector.get_map().values()):
                    try:
                        key.fileobj.send(b"G")
                    except OSError:
                        pass
                next_byte = time.monotonic() + 1.0
        for key in list(selector.get_map().values()):
            key.fileobj.close()
        selector.close()

    thread = threading.Thread(target=trickle)
    thread.start()
    time.sleep(1.0)
    cpu_before, wall_before = server.cpu_seconds(), time.monotonic()
    times, failed = [], 0
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            status, _, took = server.top()
            times.append(took)
            failed += status != 1
        except (OSError, IndexError):
            failed += 1
        time.sleep(0.1)
    share = (server.cpu_seconds() - cpu_before) / (time.monotonic() - wall_before)
    stop.set()
    thread.join()
    errors = server.stop()
    print("top lists asked meanwhile: %d, failed %d; round trip median %s, max %s" % (
        len(times) + failed, failed, ms(statistics.median(times)) if times else "-", ms(max(times)) if times else "-"))
    print("connections made by the tricklers: %d; server CPU meanwhile: %.0f %% of a core; server said %d lines" % (
        reconnects[0], share * 100, len(errors.splitlines())))
    print()


def hang_up_section(folder):
    print("## 100 clients hanging up before their replies")
    for verbose in ([], ["--verbose"]):
        server = Server(folder, "--db", ":memory:", *verbose)
        for i in range(100):
            connection = socket.create_connection(("127.0.0.1", server.port), timeout=30)
            if i % 2:
                # A reset rather than a close.
                connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            connection.sendall(server.request_text(1, 10003, "int16", [MODE]))
            connection.close()
        status, _, _ = server.top()
        errors = server.stop()
        lines = [line for line in errors.splitlines() if "hung up" in line or "Traceback" in line or "Error" in line]
        print("%s: top list afterwards status %d; stderr lines about them %d, tracebacks %d"
              % ("with --verbose" if verbose else "without --verbose", status, len(lines), errors.count("Traceback")))
    print()


def main():
    folder = tempfile.mkdtemp(prefix="scoreserver-bench-")
    try:
        small = scores_section(folder, 10000)
        large = scores_section(folder, 1000000)
        print("top list at 1,000,000 scores / at 10,000: %.2f" % (large / small))
        print()
        backup_section(folder, 1000000)
        burst_section(folder)
        idle_section(folder)
        trickle_section(folder, True)
        trickle_section(folder, False)
        hang_up_section(folder)
        removed_database_section(folder)
    finally:
        shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
