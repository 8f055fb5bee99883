#!/usr/bin/env python3
"""A score server for Cobalt Keep's online leaderboard, for tests and for
hosting a local leaderboard.

    scoreserver.py --port 12000 --db scores.sqlite3

It listens on 127.0.0.1 unless --host names another address (0.0.0.0 or a
LAN address for other machines). The game's default server is
http://127.0.0.1:12000/. With --port 0 the system picks a free port. The
first line on stdout is always

    PORT <port> PID <pid>

so that a test can find the server and stop it by its own process id.

Boards: 10001 and 10002 take submissions (10002 is where entries go after
two accepted ones, or after a refusal on 10001); 10003 answers the top list
of a mode (each device's best, best first, at most 100); 11000 answers one
device's own scores for a mode (best first, at most 100). Ties go to the
earlier entry. Scores are kept per game key in SQLite. A submission holding
a value the game cannot send is refused with 0xF400, as is one whose
checksum is wrong; so is one the database cannot store, or one that comes
after the database file was removed or replaced under the server (a file
renamed and put back takes them again). Rows deleted or changed by hand
(sqlite3 on the live file) show in the lists at once, as if they had never
been stored or had always been so.

A fault at start (options, address, database) is one line on stderr and
exit status 2. A failing store or read is one line when it starts failing
and one when it works again. Connections that send nothing for a few
seconds are closed.

    scoreserver.py --db scores.sqlite3 --backup COPY
    scoreserver.py --db scores.sqlite3 --restore COPY

The first writes a checked copy of the scores to COPY (over a regular file,
or as a new one), the second replaces the scores with the copy's alone,
brought into this server's own tables and the database file's own layout;
both go through SQLite, with a server running on the file or not (it serves
what was restored at once). COPY is never the database, a file SQLite keeps
beside it (its -journal, -wal or -shm) or a hidden partial file's name, and
a backup's never has a -wal or -journal beside it. Each waits up to --wait
seconds in all for a lock held by a write, and says one line on stdout when
done; otherwise (a signal before it is done too) one line on stderr and exit
status 2, leaving no copy, or the scores as they were. The hidden file a
killed one leaves is removed by the next in its folder, or by a server's
start there; one that cannot be told for this server's is named in a line.

--misbehave MODE makes the server misbehave on purpose (see MODES); with
--control, GET /?misbehave=MODE[&count=N] switches the mode at run time (for
the next N requests only, when N is given), /?history lists the requests
seen, /?dump the stored rows and /?reset forgets both.
"""

import signal

# SIGINT and SIGTERM are noted from the first line, so that one that comes
# while the rest loads is said as any other; a command raises them only
# where it may still stop having done nothing (see interruptible).
NOTED = []
RAISING = [False]


def on_signal(number, frame):
    NOTED.append(number)
    if RAISING[0]:
        RAISING[0] = False  # once: the clean-up it sets off is not cut short
        raise Interrupted()


if __name__ == "__main__":
    signal.signal(signal.SIGINT, on_signal)
    signal.signal(signal.SIGTERM, on_signal)

import argparse  # noqa: E402
import collections  # noqa: E402
import contextlib  # noqa: E402
import errno  # noqa: E402
import fcntl  # noqa: E402
import functools  # noqa: E402
import io  # noqa: E402
import os  # noqa: E402
import queue  # noqa: E402
import re  # noqa: E402
import resource  # noqa: E402
import secrets  # noqa: E402
import select  # noqa: E402
import selectors  # noqa: E402
import socket  # noqa: E402
import sqlite3  # noqa: E402
import stat  # noqa: E402
import sys  # noqa: E402
import threading  # noqa: E402
import time  # noqa: E402
import urllib.parse  # noqa: E402
from http.server import BaseHTTPRequestHandler  # noqa: E402

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wire  # noqa: E402

SUBMIT_SCHEMA = "uint256 int16 int16 string:3 int64 int64 int32 byte int32 int32"
ROW_SCHEMA = "int64 datetime string:3 int32 int32 int32 byte skip:7"
TOP_KEY_SCHEMA = "int16"
OWN_KEY_SCHEMA = "uint256 int16 int16"

FIRST_BOARD = 10001
SECOND_BOARD = 10002
TOP_BOARD = 10003
OWN_BOARD = 11000
MAX_ROWS = 100
INT64_MAX = (1 << 63) - 1

STATUS_OK = 1
STATUS_REFUSED = 0xF402
STATUS_BAD_REQUEST = 0xF400
STATUS_UNKNOWN_BOARD = 0xF403

# What the game can send, from its own code; a submission beyond any of these
# was made by something else.
# - The counters stop at GameLimits (game/simulation/GameLimits.h).
MAX_KILLS = 2000000000
MAX_SECONDS = 2 * 365 * 24 * 3600
# - The score tables' modes (game/scores/HighScores.h): designed levels 0..63,
#   Gauntlet stages 0..8, the endless modes.
GAME_MODES = frozenset(list(range(1000, 1064)) + list(range(2000, 2009)) + [3000])
# - Vexel::Platform::GetPlatformId.
GAME_PLATFORMS = frozenset([2])
# - The name-entry drum (NumberSelectionElement::kAlphabet), three drums.
NAME_CHARACTERS = frozenset("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890!@#$%^&*()-+=_`~'\",.")
NAME_LENGTH = 3
# - The game key: 1 to 64 printable ASCII characters (LiveScoreService.cpp).
GAME_KEY_CHARACTERS = frozenset(chr(c) for c in range(0x20, 0x7F))

# The game sends its request at once and gives up after 10 s: a connection
# whose request is not in after this long is not the game's.
IDLE_SECONDS = 5.0
# More than the longest request line and header the handler takes, so that
# it answers one that is too long.
MAX_HEAD = 1 << 17
HTTP1_REQUEST_LINE = re.compile(rb"\S+ \S+ HTTP/1\.\d")
WORKERS = 16
# Connections held at once, accepted or being answered; the open-file limit
# may lower it. Enough that a burst of a thousand requests is held whole,
# however slowly its clients get to sending them.
MAX_CONNECTIONS = 1024
# At that bound a connection accepted this recently that has sent nothing
# yet is not dropped to make room: its request may be a moment behind its
# connect (a burst of players rather than a flood of idle connections).
# Accepting waits meanwhile, and the listen queue holds the rest. One that
# has sent part of a head can go at once: a client sends its request whole.
FRESH_SECONDS = 0.25
# A request waits this long in all, behind others and for a lock held
# elsewhere, before it fails: longer than --backup keeps a write from
# committing at a million scores, shorter than --restore holds the file
# there, well short of the game's 10 s.
BUSY_SECONDS = 2.0
# --backup and --restore wait this long for a lock: a server's writes take
# milliseconds, a hand edit in sqlite3 may take longer.
WAIT_SECONDS = 60.0
# They wait in slices this long, SQLite's wait being deaf to signals: a
# signal is taken between two.
SLICE_SECONDS = 0.1

MODES = {
    "none": "behave",
    "refuse": "answer submissions to board 10001 with 0xF402",
    "refuse-all": "answer every request with 0xF402 and a row count of 5",
    "http-401": "HTTP 401 Unauthorized",
    "http-403": "HTTP 403 Forbidden",
    "http-404": "HTTP 404 Not Found",
    "http-500": "HTTP 500 Internal Server Error",
    "http-503": "HTTP 503 Service Unavailable",
    "http-418": "an HTTP status the client does not know",
    "bad-magic": "a reply whose magic number is wrong",
    "long-length": "a reply whose length field is one more than the body",
    "empty-body": "200 with Content-Length 0",
    "no-length": "200 without Content-Length",
    "odd-body": "a 6-byte body (not whole words)",
    "huge-count": "status 1 with a row count of 2^31-1 and no rows",
    "status-0": "status 0", "status-2": "status 2", "status-3": "status 3",
    "status-77": "status 77 (passed through by the client)",
    "close-mid-body": "announce 64 bytes, send 20, close",
    "header-never-ends": "a header without its blank line, then close",
    "hang-up": "accept and close without a word",
    "silent": "accept and never answer",
}

SCORE_COLUMNS = ("id", "game_key", "board", "device", "platform", "mode", "name", "score", "last_wave",
                 "extra_waves", "seconds", "kills", "date")
BEST_COLUMNS = ("game_key", "mode", "device", "platform", "score", "date", "id")

# Every row as sent is kept in scores. best holds each device's best row per
# game key and mode (the one the top list shows: highest score, then earliest
# date, then first stored), so that a top list reads only the rows it returns,
# through best_by_place. Triggers keep it through every change to scores, a
# row deleted or edited by hand with sqlite3 included: an insert can only
# raise a device's best, and a delete or an edit finds the device's best
# again through scores_by_device. A database without best gets it at start,
# filled in the order of scores_by_device so that nothing is sorted; one whose
# triggers are missing or differ from these (best kept only on insert, an
# older body) gets them made anew and best filled anew, since a row changed
# by hand may have left it wrong. No query reads scores by mode alone: the
# older index for that is dropped.
SCORES_TABLE_SQL = """
CREATE TABLE IF NOT EXISTS scores (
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
"""
SCORES_INDEX_SQL = """
DROP INDEX IF EXISTS scores_by_mode;
CREATE INDEX IF NOT EXISTS scores_by_device ON scores (game_key, device, platform, mode, score DESC, date, id);
"""
SCHEMA_SQL = SCORES_TABLE_SQL + SCORES_INDEX_SQL

BEST_TABLE_SQL = """
CREATE TABLE best (
    game_key TEXT NOT NULL,
    mode INTEGER NOT NULL,
    device TEXT NOT NULL,
    platform INTEGER NOT NULL,
    score INTEGER NOT NULL,
    date INTEGER NOT NULL,
    id INTEGER NOT NULL,
    PRIMARY KEY (game_key, mode, device, platform)
) WITHOUT ROWID;
"""

FILL_BEST_SQL = """
INSERT INTO best SELECT game_key, mode, device, platform, score, date, id FROM (
    SELECT game_key, mode, device, platform, score, date, id, ROW_NUMBER() OVER (
        PARTITION BY game_key, device, platform, mode ORDER BY score DESC, date, id) AS place
    FROM scores) WHERE place = 1;
"""

# One device's best in one game key and mode, found again from its scores.
FIND_BEST_SQL = """
    DELETE FROM best WHERE game_key = {row}.game_key AND mode = {row}.mode AND device = {row}.device
        AND platform = {row}.platform;
    INSERT INTO best SELECT game_key, mode, device, platform, score, date, id FROM scores
        WHERE game_key = {row}.game_key AND device = {row}.device AND platform = {row}.platform
            AND mode = {row}.mode
        ORDER BY score DESC, date, id LIMIT 1;
"""

BEST_UPKEEP_SQL = """
CREATE INDEX IF NOT EXISTS best_by_place ON best (game_key, mode, score DESC, date, id);
CREATE TRIGGER IF NOT EXISTS scores_keep_best AFTER INSERT ON scores BEGIN
    INSERT INTO best VALUES (new.game_key, new.mode, new.device, new.platform, new.score, new.date, new.id)
    ON CONFLICT (game_key, mode, device, platform) DO UPDATE
        SET score = excluded.score, date = excluded.date, id = excluded.id
        WHERE excluded.score > best.score
           OR (excluded.score = best.score AND (excluded.date < best.date
               OR (excluded.date = best.date AND excluded.id < best.id)));
END;
CREATE TRIGGER IF NOT EXISTS scores_keep_best_on_delete AFTER DELETE ON scores BEGIN
""" + FIND_BEST_SQL.format(row="old") + """END;
CREATE TRIGGER IF NOT EXISTS scores_keep_best_on_update
AFTER UPDATE OF id, game_key, device, platform, mode, score, date ON scores BEGIN
""" + FIND_BEST_SQL.format(row="old") + FIND_BEST_SQL.format(row="new") + """END;
"""


@functools.lru_cache(maxsize=None)
def our_triggers():
    """Each trigger that keeps best, as SQLite keeps its text: one missing
    or different (an older body) may have left best wrong."""
    db = sqlite3.connect(":memory:")
    try:
        db.executescript(SCHEMA_SQL + BEST_TABLE_SQL + BEST_UPKEEP_SQL)
        return dict(db.execute("SELECT name, sql FROM sqlite_master WHERE type = 'trigger'"))
    finally:
        db.close()


def say(text):
    """One line on stderr; a closed or broken stderr does not stop the server."""
    try:
        sys.stderr.write("scoreserver: %s\n" % " ".join(str(text).split()))
        sys.stderr.flush()
    except (OSError, ValueError):
        pass


def first_reason(text, limit=200):
    """The first line of what SQLite says (a check can list thousands), at most limit characters."""
    lines = [line.strip() for line in str(text).splitlines() if line.strip() and not line.startswith("***")]
    reason = lines[0] if lines else str(text).strip()
    more = len(lines) - 1
    if len(reason) > limit:
        reason = reason[:limit - 3] + "..."
    return reason + (", and %d more" % more if more > 0 else "")


class StartupError(Exception):
    """A fault that keeps the server from starting; its text is the line to say."""


def impossible_field(game_key, values):
    """What in a submission the game cannot send, or None."""
    device, platform, mode, name, inverse, score, last_wave, extra, seconds, kills = values
    if not game_key or any(c not in GAME_KEY_CHARACTERS for c in game_key):
        return "game key"
    if score < 0 or inverse != INT64_MAX - score:
        return "checksum"
    if not 0 <= kills <= MAX_KILLS:
        return "kills"
    if not 0 <= seconds <= MAX_SECONDS:
        return "seconds"
    if last_wave < 0 or extra < 0:
        return "wave"
    if mode not in GAME_MODES:
        return "mode"
    if platform not in GAME_PLATFORMS:
        return "platform"
    if len(name) != NAME_LENGTH or any(c not in NAME_CHARACTERS for c in name):
        return "name"
    return None


class Deadline:
    """The one bound on the waits of a request, a backup or a restore: each
    wait for a lock, one after another, gets what is left of it rather than
    a bound of its own, so that together they wait no longer."""

    clock = staticmethod(time.monotonic)

    def __init__(self, seconds):
        self.seconds = seconds
        self.end = self.clock() + seconds

    def left(self):
        return max(0.0, self.end - self.clock())

    def passed(self):
        return self.clock() >= self.end

    def bound(self, db):
        """Lets SQLite on db wait for a lock held elsewhere until the deadline, no longer."""
        db.execute("PRAGMA busy_timeout = %d" % (1000 * self.left()))
        return db

    def slice(self, db):
        """Lets SQLite on db wait for a lock held elsewhere for a slice of
        what is left: a caller that waits longer tries again."""
        db.execute("PRAGMA busy_timeout = %d" % (1000 * min(self.left(), SLICE_SECONDS)))
        return db


class FileReplaced(Exception):
    """The database's path no longer leads to the file the server opened."""


class StoreFailed(Exception):
    """A store or a read that did not happen; the store has said why."""


class Store:
    """The scores, under one lock (the server answers on several threads).

    A store or a read that fails is said once, and once more when one
    succeeds again: a full disk would otherwise write a line per submit.
    Lines are said after the lock is let go, so that a stderr nobody reads
    stalls one thread, not every request.

    A request waits BUSY_SECONDS in all, for this lock and then for
    SQLite's: behind one that waits for a lock held elsewhere (a restore),
    each would otherwise wait its own BUSY_SECONDS after it."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.deadline = Deadline(BUSY_SECONDS)  # of the request holding the lock
        self.noting = threading.Lock()  # for failing
        self.db = open_database(path)
        self.on_disk = path != ":memory:"
        if self.on_disk:
            try:
                found = os.stat(path)
            except OSError as error:
                raise StartupError("%s: cannot tell which file it is: %s" % (path, error.strerror))
            self.identity = (found.st_dev, found.st_ino)
        self.failing = {}  # what fails -> the reason last said

    def add(self, game_key, board, values):
        """Stores a checked submission; raises StoreFailed when it cannot."""
        device, platform, mode, name, inverse, score, last_wave, extra, seconds, kills = values
        self.run("store a score", "scores are stored again", lambda: self.write((
            "INSERT INTO scores (game_key, board, device, platform, mode, name, score, last_wave,"
            " extra_waves, seconds, kills, date) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
            (game_key, board, "%064x" % device, platform, mode, name, score, last_wave, extra, seconds,
             kills, int(time.time())))))

    def run(self, what, mended, work):
        """What work() returns, done under the lock; StoreFailed when it fails."""
        deadline = Deadline(BUSY_SECONDS)
        result = failure = None
        if not self.lock.acquire(timeout=deadline.left()):
            failure = "database is locked"  # those before this request are waiting for it
        else:
            try:
                self.deadline = deadline
                deadline.bound(self.db)
                result = work()
            except (sqlite3.Error, FileReplaced) as error:
                failure = first_reason(error)
            finally:
                self.lock.release()
        line = None
        with self.noting:
            if failure is not None and self.failing.get(what) != failure:
                self.failing[what] = failure
                line = "%s: cannot %s: %s (said once; a line follows when it works again)" % (
                    self.path, what, failure)
            elif failure is None and self.failing.pop(what, None) is not None:
                line = "%s: %s" % (self.path, mended)
        if line:
            say(line)
        if failure is not None:
            raise StoreFailed(failure)
        return result

    def check_file(self):
        """Raises FileReplaced when the path no longer leads to the file
        opened: writing on to the one still open would be lost, or undo a
        restore. Where it cannot be told (a folder no longer searchable),
        the write goes on."""
        if not self.on_disk:
            return
        try:
            found = os.stat(self.path)
        except FileNotFoundError:
            found = None
        except OSError:
            return
        if found is None or (found.st_dev, found.st_ino) != self.identity:
            raise FileReplaced("the file was removed or replaced while the server ran; stop the server before"
                               " moving or replacing it, and start it again to serve what is there now")

    def write(self, *statements):
        try:
            self.db.execute("BEGIN IMMEDIATE")
            # Checked with the write lock held, so that a file replaced
            # before it cannot take this write.
            self.check_file()
            for statement in statements:
                if isinstance(statement, tuple):
                    self.db.execute(*statement)
                else:
                    self.db.execute(statement)
            self.deadline.bound(self.db)  # COMMIT may wait again, for readers to finish
            self.db.execute("COMMIT")
        except BaseException:
            if self.db.in_transaction:
                self.db.execute("ROLLBACK")
            raise

    def top(self, game_key, mode):
        return self.run("read scores", "scores are read again", lambda: self.db.execute(
            "SELECT s.score, s.date, s.name, s.kills, s.last_wave, s.seconds, s.extra_waves"
            " FROM best AS b CROSS JOIN scores AS s ON s.id = b.id"
            " WHERE b.game_key = ? AND b.mode = ? ORDER BY b.score DESC, b.date, b.id LIMIT ?",
            (game_key, mode, MAX_ROWS)).fetchall())

    def own(self, game_key, device, platform, mode):
        return self.run("read scores", "scores are read again", lambda: self.db.execute(
            "SELECT score, date, name, kills, last_wave, seconds, extra_waves FROM scores"
            " WHERE game_key = ? AND device = ? AND platform = ? AND mode = ?"
            " ORDER BY score DESC, date, id LIMIT ?",
            (game_key, "%064x" % device, platform, mode, MAX_ROWS)).fetchall())

    def dump(self):
        return self.run("read scores", "scores are read again", lambda: self.db.execute(
            "SELECT board, mode, device, platform, name, score, kills, last_wave, extra_waves, seconds,"
            " game_key FROM scores ORDER BY id").fetchall())

    def reset(self):
        self.run("reset the scores", "the scores are reset again",
                 lambda: self.write("DELETE FROM scores", "DELETE FROM best"))


def statements(script):
    """The statements of a script, one by one (executescript would commit)."""
    done, statement = [], ""
    for line in script.splitlines(keepends=True):
        statement += line
        if sqlite3.complete_statement(statement):
            done.append(statement.strip())
            statement = ""
    return done


def columns_of(db, table, schema="main"):
    return tuple(row[1] for row in db.execute("PRAGMA %s.table_info(%s)" % (schema, table)))


def tables_of(db, schema="main"):
    return {row[0] for row in db.execute("SELECT name FROM %s.sqlite_master WHERE type = 'table'" % schema)}


def columns_fault(db, path, tables, schema="main"):
    """What is wrong with the columns of our tables, or None."""
    for table, expected in (("scores", SCORE_COLUMNS), ("best", BEST_COLUMNS)):
        if table in tables and columns_of(db, table, schema) != expected:
            return "%s: its %s table has the columns %s, not %s" % (
                path, table, ", ".join(columns_of(db, table, schema)), ", ".join(expected))
    return None


def damage(db, path, schema="main"):
    """What SQLite's quick_check finds wrong, or None."""
    problems = [row[0] for row in db.execute("PRAGMA %s.quick_check" % schema)]
    if problems != ["ok"]:
        return "%s is damaged (quick_check: %s)" % (path, first_reason("\n".join(problems)))
    return None


def locked(text):
    """Whether what SQLite said is that another connection holds a lock it needs."""
    return "locked" in text or "busy" in text


def sqlite_fault(path, text):
    """The line for what SQLite said of a file, where it is one of these."""
    if "not a database" in text:
        return "%s is not an SQLite database" % path
    if locked(text):
        return "%s is locked by another process" % path
    if "malformed" in text or "corrupt" in text:
        return "%s is damaged (%s)" % (path, text)
    return None


FILE_KINDS = ((stat.S_ISDIR, "a folder"), (stat.S_ISFIFO, "a FIFO"), (stat.S_ISSOCK, "a socket"),
              (stat.S_ISCHR, "a device"), (stat.S_ISBLK, "a device"), (stat.S_ISLNK, "a link"))


def not_regular(mode):
    """What a file of this st_mode is when it is not a regular file, else None."""
    if stat.S_ISREG(mode):
        return None
    return next((kind for test, kind in FILE_KINDS if test(mode)), "something else")


def file_fault(path, absent_too=False):
    """Why path, through any link, is not a regular file, or None; nothing
    at path is a fault too unless absent_too. The one rule for every file
    the server reads, writes or renames a file over: opening a FIFO or a
    device hangs or does harm, and a rename would put a file in its place."""
    try:
        mode = os.stat(path).st_mode
    except FileNotFoundError:
        return None if absent_too else "%s: no such file" % path
    except OSError as error:
        return "%s: %s" % (path, error.strerror)
    kind = not_regular(mode)
    return kind and "%s is %s, not a regular file" % (path, kind)


def open_database(path):
    """The database, checked and brought up to date; StartupError when it cannot serve."""
    if path != ":memory:":
        folder = os.path.dirname(os.path.abspath(path))
        if not os.path.isdir(folder):
            raise StartupError("%s: the folder %s does not exist" % (path, folder))
        fault = file_fault(path, absent_too=True)
        if fault:
            raise StartupError(fault)
        if not os.path.exists(path) and not os.access(folder, os.W_OK | os.X_OK):
            raise StartupError("%s cannot be made: the folder %s is not writable" % (path, folder))
    step = "open it"
    try:
        db = sqlite3.connect(path, timeout=BUSY_SECONDS, isolation_level=None, check_same_thread=False)
        step = "read it"
        tables = tables_of(db)
        triggers = dict(db.execute("SELECT name, sql FROM sqlite_master WHERE type = 'trigger'"))
        fault = columns_fault(db, path, tables)
        step = "check it"
        fault = fault or damage(db, path)
        if fault:
            raise StartupError(fault)
        step = "bring it up to date"
        if "best" not in tables:
            script = SCHEMA_SQL + BEST_TABLE_SQL + FILL_BEST_SQL + BEST_UPKEEP_SQL
        elif any(triggers.get(name) != sql for name, sql in our_triggers().items()):
            script = SCHEMA_SQL + "".join("DROP TRIGGER IF EXISTS %s;\n" % name for name in our_triggers()) \
                + "DELETE FROM best;\n" + FILL_BEST_SQL + BEST_UPKEEP_SQL
        else:
            script = SCHEMA_SQL + BEST_UPKEEP_SQL
        db.execute("BEGIN IMMEDIATE")
        for statement in statements(script):
            db.execute(statement)
        db.execute("COMMIT")
        # A write that is taken back: a read-only file or folder, or a lock
        # held by another process, shows here rather than at the first submit.
        step = "write to it"
        db.execute("BEGIN IMMEDIATE")
        db.execute("CREATE TABLE write_check (x)")
        db.execute("INSERT INTO write_check VALUES (1)")
        db.execute("ROLLBACK")
        return db
    except sqlite3.Error as error:
        text = first_reason(error)
        line = sqlite_fault(path, text)
        if line:
            raise StartupError(line)
        if path != ":memory:" and os.path.exists(path) and not os.access(path, os.W_OK):
            raise StartupError("%s cannot be written: the file is read-only (%s)" % (path, text))
        if path != ":memory:" and not os.access(os.path.dirname(os.path.abspath(path)), os.W_OK):
            raise StartupError("%s cannot be written: its folder is read-only (%s)" % (path, text))
        raise StartupError("%s: cannot %s: %s" % (path, step, text))


class Refused(Exception):
    """A backup or a restore not done; its text is the line to say."""


class Interrupted(BaseException):
    """SIGINT or SIGTERM during a backup or a restore, where it may stop."""


@contextlib.contextmanager
def interruptible():
    """SIGINT and SIGTERM, one noted before included, raised as Interrupted
    within the block: a command's steps that leave nothing done when cut
    short (the partial file goes with it). Outside, they are only noted:
    before, so that the partial file is made and its removal set up whole;
    after, so that what is begun there (a rename, a restore going in) is
    done whole and said as done."""
    RAISING[0] = True
    try:
        if NOTED:
            RAISING[0] = False
            raise Interrupted()
        yield
    finally:
        RAISING[0] = False


# sqlite3_backup_step's status once the copy is whole.
SQLITE_DONE = 101


def still_locked(path, deadline):
    return Refused("%s: still locked after %g s (a write or a hand edit holds it)" % (path, deadline.seconds))


def refusal(path, error, deadline, doing):
    """The Refused for what SQLite said of path."""
    text = first_reason(error)
    if locked(text):
        return still_locked(path, deadline)
    return Refused(sqlite_fault(path, text) or "%s: cannot %s: %s" % (path, doing, text))


def refuse(fault):
    if fault:
        raise Refused(fault)


def copy_database(source, destination, deadline, what):
    """Copies source into destination through SQLite's backup, in one step:
    a copy made in steps starts again whenever a server writes between two.
    A lock held by a write is waited for until the deadline, in slices."""
    for db in (source, destination):
        deadline.slice(db)

    def progress(status, remaining, total):
        if status != SQLITE_DONE and deadline.passed():
            raise still_locked(what, deadline)

    source.backup(destination, pages=-1, progress=progress, sleep=0.05)


def begin_read(db, deadline, schema="main"):
    """Opens a read transaction on db, so that all it then reads of the
    schema's file is one state of it: waits for a lock held by a write until
    the deadline, in slices. Raises what SQLite says when it cannot."""
    deadline.slice(db)
    while True:
        try:
            db.execute("BEGIN")
            db.execute("SELECT COUNT(*) FROM %s.sqlite_master" % schema).fetchone()
            return db
        except sqlite3.Error as error:
            if db.in_transaction:
                db.execute("ROLLBACK")
            if not locked(first_reason(error)) or deadline.passed():
                raise


def uri(path, mode, immutable=False):
    return "file:%s?mode=%s%s" % (urllib.parse.quote(os.path.abspath(path)), mode, "&immutable=1" if immutable else "")


def connect(path, mode, immutable=False):
    """A connection to path: mode "ro" or "rw" never makes the file. It
    waits for no lock of its own accord: begin_read and copy_database wait
    for one, until the deadline and in slices."""
    return sqlite3.connect(uri(path, mode, immutable), uri=True, timeout=0, isolation_level=None)


# SQLite's own tables, which ANALYZE and PRAGMA optimize make in any file.
SQLITE_TABLES = {"sqlite_sequence", "sqlite_stat1", "sqlite_stat2", "sqlite_stat3", "sqlite_stat4"}


def score_file_fault(db, path, check=True, schema="main"):
    """Why the database schema of db is not a score database of this
    server, or None: other tables, no scores, wrong columns, or (when
    check) damage."""
    tables = tables_of(db, schema)
    if "scores" not in tables:
        return "%s holds no scores table: not a score database" % path
    others = tables - {"scores", "best"} - SQLITE_TABLES
    if others:
        return "%s holds other tables (%s): not a score database" % (path, ", ".join(sorted(others)))
    return columns_fault(db, path, tables, schema) or (damage(db, path, schema) if check else None)


def identity(found):
    return found.st_dev, found.st_ino


def reached(descriptor):
    """Whether a descriptor of this process other than descriptor is open
    on its file. SQLite opens a file by its name, having resolved every
    link on the way to it afresh: this tells that what it opened is the
    file the command made or checked, not one that a folder moved
    meanwhile put at that name."""
    mine = identity(os.fstat(descriptor))
    for entry in os.listdir("/proc/self/fd"):
        number = int(entry)
        if number != descriptor:
            with contextlib.suppress(OSError):  # the listing's own, closed by now
                if identity(os.fstat(number)) == mine:
                    return True
    return False


def refuse_unreached(descriptor, path, outcome):
    if not reached(descriptor):
        raise Refused("%s: its folder was moved or replaced while the command ran, and SQLite found another file"
                      " there: %s" % (path, outcome))


# Links followed on the way to a file, at most, as the system does.
MAX_LINKS = 40


def open_folder(path):
    """A descriptor of the folder at path, links followed. One that cannot
    be read is held all the same: what is made, renamed or removed in it
    goes by name."""
    try:
        return os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    except PermissionError:
        return os.open(path, os.O_PATH | os.O_DIRECTORY | os.O_CLOEXEC)


class Held:
    """A name in a folder that the command holds open, a link at the name
    followed to the file it names, in that file's folder. Whatever the
    command makes, checks, renames or removes there goes by the folder's
    descriptor, so that no link on the way, swapped meanwhile, moves it;
    SQLite is given the folder through /proc/self/fd, and what it opens
    there is checked with reached()."""

    def __init__(self, path):
        self.given = path
        self.fd = None
        self.linked = False  # the name given is a link to this one
        where, shown = path, os.path.dirname(path) or "."
        try:
            for _ in range(MAX_LINKS):
                folder, name = os.path.split(where)
                if name in ("", ".", ".."):
                    raise Refused("%s does not end in a file's name" % path)
                try:
                    fd = open_folder(folder or ".")
                except (FileNotFoundError, NotADirectoryError):
                    raise Refused("%s: the folder %s does not exist" % (path, shown))
                except OSError as error:
                    raise Refused("%s: cannot open the folder %s: %s" % (path, shown, error.strerror))
                self.close()
                self.fd, self.name = fd, name
                try:
                    where = os.readlink(name, dir_fd=fd)
                except OSError:
                    return  # not a link, or nothing there yet
                self.linked = True
                shown = os.path.dirname(os.path.join(self.shown(""), where)) or "."
                if not where.startswith("/"):
                    where = "/proc/self/fd/%d/%s" % (fd, where)
            raise Refused("%s: more than %d links on the way" % (path, MAX_LINKS))
        except BaseException:
            self.close()
            raise

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def path(self, name=None):
        """The name for SQLite, which opens files by name."""
        return "/proc/self/fd/%d/%s" % (self.fd, self.name if name is None else name)

    def shown(self, name=None):
        """Where the name is now, to say."""
        try:
            folder = os.readlink("/proc/self/fd/%d" % self.fd)
        except OSError:
            folder = os.path.dirname(self.given)
        return os.path.join(folder, self.name if name is None else name)

    def folder(self):
        return identity(os.fstat(self.fd))

    def lstat(self, name=None):
        """What is at the name in the folder, a link not followed; None when nothing is."""
        try:
            return os.stat(self.name if name is None else name, dir_fd=self.fd, follow_symlinks=False)
        except FileNotFoundError:
            return None

    def still_at(self, name, descriptor):
        """Whether name in the folder still names the open file (not removed, renamed or replaced)."""
        try:
            found = self.lstat(name)
        except OSError:
            return False
        return found is not None and identity(found) == identity(os.fstat(descriptor))

    def sync(self):
        """Makes a rename in the folder last; a folder held by name alone cannot be."""
        with contextlib.suppress(OSError):
            os.fsync(self.fd)


# The files SQLite keeps beside a database, named after it: a copy written
# at one of these names is taken for the database's own, and lost at its
# next write.
COMPANIONS = ("-journal", "-wal", "-shm")


class LiveFiles:
    """The database's names and files, its own and its companions': by the
    name given and by the one links lead to, and the files there now. Its
    folder, links followed, is held: a restore makes its partial file there."""

    def __init__(self, db_path):
        self.held = Held(db_path)
        try:
            given = open_folder(os.path.dirname(db_path) or ".")
        except OSError:
            given = None
        try:
            folders = [(self.held.folder(), self.held.name)]
            if given is not None:
                folders.append((identity(os.fstat(given)), os.path.basename(db_path)))
            self.names = {folder + (name + suffix,): suffix
                          for folder, name in folders for suffix in ("",) + COMPANIONS}
            self.files = {}
            for suffix in ("",) + COMPANIONS:
                for path, follow in ((self.held.path(self.held.name + suffix), False), (db_path + suffix, True)):
                    with contextlib.suppress(OSError):
                        self.files.setdefault(identity(os.stat(path, follow_symlinks=follow)), suffix)
        except BaseException:
            self.held.close()
            raise
        finally:
            if given is not None:
                os.close(given)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.held.close()


# A name partial_in gives, for any file, and what SQLite may make beside
# one: eight characters as an older tempfile made them, so that its
# leftovers go too.
PARTIAL_NAME = re.compile(r"\..+\.[a-z0-9_]{8}\.partial(%s)?" % "|".join(COMPANIONS))


def copy_name_fault(live, copy):
    """Why the held copy's name is no name for a copy of the live
    database, or None: it is the database, a file SQLite keeps beside it
    (compared as the name, and as the file where one is there: a hard link
    is found too), or a partial file's, which a sweep would remove."""
    suffix = live.names.get(copy.folder() + (copy.name,))
    if suffix is None:
        found = copy.lstat()
        suffix = found and live.files.get(identity(found))
    if suffix is not None:
        return "%s is %s: the copy needs a name of its own" % (
            copy.given, "the database itself" if not suffix
            else "the database's %s file, which SQLite keeps beside it" % suffix)
    if any(PARTIAL_NAME.fullmatch(name) for name in (os.path.basename(copy.given), copy.name)):
        return "%s has the name of a hidden partial file, which the next backup, restore or start may remove:" \
               " the copy needs a name of its own" % copy.given
    return None


def kind_fault(copy):
    """Why what is at the held name is not a file to read or write over,
    or None (nothing there is none): opening a FIFO or a device hangs or
    does harm, and a rename would put a file in its place."""
    found = copy.lstat()
    kind = found and not_regular(found.st_mode)
    return kind and "%s is %s, not a regular file" % (copy.shown(), kind)


def companion_fault(copy):
    """Why a backup may not put its copy at the held name, for what is
    beside it: an older copy's -wal or -journal, left by an edit of it cut
    short (or going on). SQLite would read either into the new copy, which
    would then read as something other than what was checked."""
    for suffix in ("-wal", "-journal"):
        if copy.lstat(copy.name + suffix) is not None:
            return "%s is beside the copy's name, and SQLite would read it into the new copy: nothing copied;" \
                   " give the copy another name, or remove that file once nothing edits the older copy" % (
                       copy.shown(copy.name + suffix))
    return None


def place_fault(live, copy):
    """Why the copy cannot be put at the held name now, or None."""
    return copy_name_fault(live, copy) or kind_fault(copy) or companion_fault(copy)


def take_lock(descriptor):
    """Whether this process now holds the lock of an open file, taken
    without waiting. A command holds it on its partial file from making it
    until it is renamed or removed: the one mark that tells a file still
    being written from one a killed command left."""
    try:
        fcntl.flock(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        return False
    return True


def remove_partial(folder, name, itself=True):
    """Removes a partial file from the held folder (unless not itself), and
    what SQLite may have made beside it."""
    for leftover in ((name,) if itself else ()) + tuple(name + suffix for suffix in COMPANIONS):
        with contextlib.suppress(OSError):
            os.unlink(leftover, dir_fd=folder.fd)


@contextlib.contextmanager
def partial_in(folder, what):
    """A hidden file made in the held folder for the name held there,
    readable by its owner alone, for a command to write and rename to that
    name; yields its name and descriptor, and removes it unless it was
    renamed, and whatever came beside it. Its lock is held until then, so
    that no sweep takes it."""
    for _ in range(10):
        partial = ".%s.%s.partial" % (folder.name, secrets.token_hex(4))
        try:
            descriptor = os.open(partial, os.O_RDWR | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600,
                                 dir_fd=folder.fd)
        except FileExistsError:
            continue
        except OSError as error:
            raise Refused("%s: cannot make a file in %s: %s" % (what, os.path.dirname(folder.shown()), error.strerror))
        # A sweep may have taken it between its making and the lock.
        if take_lock(descriptor) and folder.still_at(partial, descriptor):
            break
        if folder.still_at(partial, descriptor):
            remove_partial(folder, partial)
        os.close(descriptor)
    else:
        raise Refused("%s: cannot make and lock a file in %s" % (what, os.path.dirname(folder.shown())))
    try:
        yield partial, descriptor
    finally:
        remove_partial(folder, partial, itself=folder.still_at(partial, descriptor))
        os.close(descriptor)


# What a partial file holds at its start: SQLite's header, or nothing yet
# (a file just made, a first page not yet written).
SQLITE_HEADER = b"SQLite format 3\0"


def leftover_fault(folder, name):
    """Why the file of a partial file's name in the held folder cannot be
    told for one of this server's, or None: it is a regular file of this
    user that no one else may read or write, and a partial itself starts
    as SQLite writes a file."""
    found = folder.lstat(name)
    if found is None:
        return None
    kind = not_regular(found.st_mode)
    if kind:
        return "it is %s" % kind
    if found.st_uid != os.geteuid():
        return "it is another user's"
    if stat.S_IMODE(found.st_mode) & 0o077:
        return "others may read or write it"
    if name.endswith(".partial"):
        try:
            descriptor = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC, dir_fd=folder.fd)
        except OSError as error:
            return "it cannot be read (%s)" % error.strerror
        try:
            start = os.pread(descriptor, len(SQLITE_HEADER), 0)
        finally:
            os.close(descriptor)
        if not (SQLITE_HEADER.startswith(start) or start == bytes(len(start))):
            return "it does not start as SQLite starts a file"
    return None


def sweep_partials(folder):
    """Removes from the held folder the partial files that killed commands
    left there, whatever file they were for, with what SQLite made beside
    them; says in a line each such file that it leaves. One whose lock (see
    take_lock) a running command holds is left unsaid: that command removes
    or renames it. Of the others, it removes only those it can tell for
    this server's (see leftover_fault), and what is beside them."""
    try:
        names = os.listdir(folder.fd)
    except OSError:
        return  # a folder held by name alone cannot be listed
    groups = collections.defaultdict(list)  # each partial file's name: the names of its group there
    for name in names:
        found = PARTIAL_NAME.fullmatch(name)
        if found:
            groups[name[:found.start(1)] if found.group(1) else name].append(name)
    for partial, group in sorted(groups.items()):
        faults = sweep_group(folder, partial, sorted(group))
        for name in sorted(name for name in faults if folder.lstat(name) is not None):
            say("%s has the name of a partial file a killed backup or restore leaves, but %s: left as it is"
                " (remove it by hand if nothing writes it)" % (folder.shown(name), faults[name]))


def sweep_group(folder, partial, group):
    """Removes a partial file's group, the names in group, unless a running
    command holds the partial file's lock or one of them cannot be told for
    this server's; what it leaves and why, by name."""
    found = folder.lstat(partial) if partial in group else None
    if found is None:
        return sweep_beside(folder, [name for name in group if name != partial])
    kind = not_regular(found.st_mode)
    if kind:
        return {name: "it is %s" % kind if name == partial else "its partial file is %s" % kind for name in group}
    try:
        descriptor = os.open(partial, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC, dir_fd=folder.fd)
    except OSError:
        descriptor = None  # leftover_fault says why
    try:
        if descriptor is not None and not take_lock(descriptor):
            return {}  # a running command writes it
        faults = {name: leftover_fault(folder, name) for name in group}
        if not any(faults.values()):
            if descriptor is None:  # gone meanwhile
                return sweep_beside(folder, [name for name in group if name != partial])
            if folder.still_at(partial, descriptor):
                remove_partial(folder, partial)
            return {}
        return {name: faults[name] or ("a file beside it cannot be told for this server's" if name == partial
                                       else "its partial file is left") for name in group}
    finally:
        if descriptor is not None:
            os.close(descriptor)


def sweep_beside(folder, names):
    """Removes what SQLite made beside a partial file that is gone, where it
    can be told for this server's; what it leaves and why, by name."""
    left = {}
    for name in names:
        fault = leftover_fault(folder, name)
        if fault:
            left[name] = fault
        else:
            with contextlib.suppress(OSError):
                os.unlink(name, dir_fd=folder.fd)
    return left


def sweep_folders(*folders):
    """sweep_partials in each held folder, once."""
    swept = set()
    for folder in folders:
        if folder.folder() not in swept:
            swept.add(folder.folder())
            sweep_partials(folder)


def copy_into(source, copy, partial, descriptor, deadline, what):
    """copy_database into the partial file, reached through the held
    folder of the copy, and left in rollback-journal mode whatever the
    source's, so that nothing is ever made beside the copy."""
    db = connect(copy.path(partial), "rw")
    try:
        refuse_unreached(descriptor, copy.given, "nothing copied")
        # Exclusive, so that a source in WAL mode, whose header the copy
        # takes, makes SQLite keep no shared memory in a file.
        db.execute("PRAGMA locking_mode = EXCLUSIVE")
        db.execute("PRAGMA journal_mode = OFF")
        db.execute("PRAGMA synchronous = OFF")
        copy_database(source, db, deadline, what)
    finally:
        db.close()
    # The header's word for rollback-journal mode, as SQLite's own change
    # of mode writes it, without the -wal and -journal it would make beside
    # the partial on the way: the copy was written whole, with no journal.
    os.pwrite(descriptor, b"\x01\x01", 18)


def checked_copy(copy, partial, descriptor, deadline, what):
    """The number of scores in the partial file; Refused unless it is a
    whole score database of this server. Read as its bytes alone, nothing
    beside it read in, as it will read at the copy's name (see
    companion_fault)."""
    try:
        db = connect(copy.path(partial), "ro", immutable=True)
        try:
            refuse_unreached(descriptor, copy.given, "nothing copied")
            refuse(score_file_fault(db, what))
            return db.execute("SELECT COUNT(*) FROM scores").fetchone()[0]
        finally:
            db.close()
    except sqlite3.Error as error:
        raise refusal(what, error, deadline, "read it")


def back_up(db_path, copy_path, wait):
    """Writes a checked copy of the scores at db_path to copy_path; the line to say."""
    deadline = Deadline(wait)
    with contextlib.ExitStack() as held:
        with interruptible():
            live = held.enter_context(LiveFiles(db_path))
            copy = held.enter_context(Held(copy_path))
            refuse(copy_name_fault(live, copy))
            refuse(file_fault(db_path))
            if copy.linked and copy.lstat() is None:
                raise Refused("%s is a link to nothing (%s): give the copy's own name" % (copy_path, copy.shown()))
            refuse(kind_fault(copy) or companion_fault(copy))
            sweep_folders(live.held, copy)
        partial, descriptor = held.enter_context(partial_in(copy, copy_path))
        with interruptible():
            try:
                source = connect(db_path, "rw")  # rw: a journal left by a crash is rolled back
                try:
                    begin_read(source, deadline)  # so that the file checked is the file copied
                    fault = score_file_fault(source, db_path, check=False)
                    if fault:
                        raise Refused(fault + "; nothing copied")
                    copy_into(source, copy, partial, descriptor, deadline, db_path)
                finally:
                    source.close()
            except sqlite3.Error as error:
                raise refusal(db_path, error, deadline, "copy it")
            count = checked_copy(copy, partial, descriptor, deadline, "the copy of %s" % db_path)
            try:
                os.fsync(descriptor)
            except OSError as error:
                raise Refused("%s: cannot write the copy: %s" % (copy_path, error.strerror))
        # From here the copy goes in whole. Its name is checked again, as
        # the rename puts it in place of whatever came there meanwhile.
        refuse(place_fault(live, copy))
        try:
            os.rename(partial, copy.name, src_dir_fd=copy.fd, dst_dir_fd=copy.fd)
        except OSError as error:
            raise Refused("%s: cannot write the copy: %s" % (copy_path, error.strerror))
        copy.sync()
    return "%s: %d scores copied to %s, checked whole" % (db_path, count, copy_path)


# The kind of value the server stores in each column of scores; another
# (text in a number, a number as a name) would break every list it is in.
SCORE_KINDS = {"id": "integer", "game_key": "text", "board": "integer", "device": "text", "platform": "integer",
               "mode": "integer", "name": "text", "score": "integer", "last_wave": "integer",
               "extra_waves": "integer", "seconds": "integer", "kills": "integer", "date": "integer"}


# What a restore keeps of the live file, since the copy's pages go in under
# its header: its page size (a file in WAL mode takes no other), its
# auto-vacuum, and its text encoding (a connection open on it, a server's,
# reads text in the one it found). SQLite's backup keeps its journal mode.
Layout = collections.namedtuple("Layout", ("page_size", "auto_vacuum", "encoding"))


# A restore keeps a copy's ids while they leave room for this many more
# scores. Each score takes the id after the largest, and SQLite has none past
# INT64_MAX: a copy whose ids come closer (made by hand: a server's count up
# from 1) has its scores numbered anew from 1, in their order, which is the
# order ties go in. Nothing the game sees holds an id.
ID_ROOM = 1 << 62


def live_layout(db_path, deadline):
    """The live file's Layout; None when there is no live database yet."""
    if not os.path.exists(db_path) or os.path.getsize(db_path) == 0:
        return None
    live = connect(db_path, "rw")
    try:
        begin_read(live, deadline)
        fault = score_file_fault(live, db_path, check=False)
        if fault:
            raise Refused(fault + "; not overwritten")
        return Layout(*(live.execute("PRAGMA %s" % field).fetchone()[0] for field in Layout._fields))
    finally:
        live.close()


def stage_scores(copy, copy_descriptor, folder, partial, descriptor, layout, deadline):
    """A connection to the partial file in the held folder, made with the
    live file's layout (as the server makes a file, when there is none) and
    this server's own tables, indexes and triggers, holding the scores of
    the held copy alone: nothing else in it (a trigger, view or index
    someone added, SQLite's statistics, its page size, journal mode or text
    encoding) comes along. Read in one transaction, so that the copy checked
    is the copy taken: attached when it is in the staged file's text
    encoding, read row by row on a connection of its own when not (SQLite
    attaches no other). Returns the connection, the number of scores and
    whether they were numbered anew (see ID_ROOM)."""
    copy_path = copy.given
    staged = connect(folder.path(partial), "rw")
    reader = None
    try:
        refuse_unreached(descriptor, folder.given, "nothing restored")
        if layout:
            staged.execute("PRAGMA encoding = '%s'" % layout.encoding)  # before anything is written
            staged.execute("PRAGMA page_size = %d" % layout.page_size)
            staged.execute("PRAGMA auto_vacuum = %d" % layout.auto_vacuum)
        staged.execute("PRAGMA journal_mode = OFF")
        staged.execute("PRAGMA synchronous = OFF")
        staged.execute(SCORES_TABLE_SQL)
        encoding = staged.execute("PRAGMA encoding").fetchone()[0]
        try:
            reader = connect(copy.path(), "ro")
            refuse_unreached(copy_descriptor, copy_path, "nothing restored")
            if begin_read(reader, deadline).execute("PRAGMA encoding").fetchone()[0] == encoding:
                reader.close()
                reader = None
                staged.execute("ATTACH DATABASE ? AS copy", (uri(copy.path(), "ro"),))
                refuse_unreached(copy_descriptor, copy_path, "nothing restored")
                source, schema = begin_read(staged, deadline, "copy"), "copy"
            else:
                source, schema = reader, "main"
            refuse(score_file_fault(source, copy_path, schema=schema))
            largest = source.execute("SELECT MAX(id) FROM %s.scores" % schema).fetchone()[0]
        except sqlite3.Error as error:
            raise refusal(copy_path, error, deadline, "read it")
        columns = ", ".join(SCORE_COLUMNS)
        renumbered = isinstance(largest, int) and largest > INT64_MAX - ID_ROOM
        taken = "SELECT %s, %s FROM %s.scores" % ("ROW_NUMBER() OVER (ORDER BY id)" if renumbered else "id",
                                                ", ".join(SCORE_COLUMNS[1:]), schema)
        try:
            if source is staged:
                count = staged.execute("INSERT INTO main.scores (%s) %s" % (columns, taken)).rowcount
            else:
                staged.execute("BEGIN")
                count = staged.executemany("INSERT INTO main.scores (%s) VALUES (%s)" % (
                    columns, ", ".join("?" * len(SCORE_COLUMNS))), reader.execute(taken)).rowcount
        except sqlite3.Error as error:
            raise Refused("%s: cannot bring its scores in: %s" % (copy_path, first_reason(error)))
        odd = staged.execute("SELECT id FROM main.scores WHERE NOT (%s) LIMIT 1" % " AND ".join(
            "typeof(%s) = '%s'" % item for item in SCORE_KINDS.items())).fetchone()
        if odd:
            which = "at place %d by id" % odd[0] if renumbered else odd[0]
            raise Refused("%s: its score %s holds a value of a kind this server never stores: not a score database"
                          % (copy_path, which))
        staged.execute("COMMIT")
        if source is staged:
            staged.execute("DETACH DATABASE copy")
        staged.execute("BEGIN")
        for statement in statements(SCORES_INDEX_SQL + BEST_TABLE_SQL + FILL_BEST_SQL + BEST_UPKEEP_SQL):
            staged.execute(statement)
        staged.execute("COMMIT")
        return staged, count, renumbered
    except BaseException:
        staged.close()
        raise
    finally:
        if reader:
            reader.close()


def restore(db_path, copy_path, wait):
    """Replaces the scores at db_path with those of the copy at copy_path,
    through SQLite into the same file, so that a server running on it
    serves them at once; the line to say."""
    deadline = Deadline(wait)
    with contextlib.ExitStack() as held:
        with interruptible():
            live = held.enter_context(LiveFiles(db_path))
            copy = held.enter_context(Held(copy_path))
            refuse(copy_name_fault(live, copy))
            found = copy.lstat()
            if found is None:
                raise Refused("%s: no such file" % copy_path)
            refuse(kind_fault(copy))
            if found.st_size == 0:
                raise Refused("%s is empty: not a score database" % copy_path)
            # Held open, so that what SQLite reads is told to be the file checked.
            try:
                copy_descriptor = os.open(copy.name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC,
                                          dir_fd=copy.fd)
            except OSError as error:
                raise Refused("%s: cannot read it: %s" % (copy_path, error.strerror))
            held.callback(os.close, copy_descriptor)
            if identity(os.fstat(copy_descriptor)) != identity(found):
                raise Refused("%s was replaced while it was checked: nothing restored" % copy_path)
            refuse(file_fault(db_path, absent_too=True))
            sweep_folders(live.held, copy)
        partial, descriptor = held.enter_context(partial_in(live.held, db_path))
        staged = None
        try:
            with interruptible():
                try:
                    layout = live_layout(db_path, deadline)
                    staged, count, renumbered = stage_scores(copy, copy_descriptor, live.held, partial, descriptor,
                                                             layout, deadline)
                except sqlite3.Error as error:
                    raise refusal(db_path, error, deadline, "restore into it")
            # From here the scores go in whole: SQLite's transaction makes
            # this all or nothing, and a signal meanwhile is said as what
            # was done.
            try:
                db = sqlite3.connect(db_path, timeout=0, isolation_level=None)
                try:
                    copy_database(staged, db, deadline, db_path)
                finally:
                    db.close()
            except sqlite3.Error as error:
                raise refusal(db_path, error, deadline, "restore into it")
        finally:
            if staged:
                staged.close()
    return "%s: %d scores restored from %s%s" % (
        db_path, count, copy_path,
        ", numbered anew from 1 in their order: the copy's ids left no room for the next score" if renumbered else "")


class Behaviour:
    """The misbehaviour in force, and what was asked of the server."""

    def __init__(self, mode):
        self.lock = threading.Lock()
        self.mode = mode
        self.remaining = None  # requests left before going back to "none"
        self.history = []

    def set(self, mode, count=None):
        with self.lock:
            self.mode = mode
            self.remaining = count

    def take(self, applies):
        """The mode for one request; counts it down when it applies."""
        with self.lock:
            mode = self.mode
            if mode != "none" and applies(mode) and self.remaining is not None:
                self.remaining -= 1
                if self.remaining <= 0:
                    self.mode, self.remaining = "none", None
            return mode

    def note(self, line):
        with self.lock:
            self.history.append(line)

    def lines(self):
        with self.lock:
            return list(self.history)

    def reset(self):
        with self.lock:
            self.history = []
            self.mode, self.remaining = "none", None


# A client that goes before its reply, or stalls half-way.
HANG_UPS = (BrokenPipeError, ConnectionResetError, ConnectionAbortedError, TimeoutError)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "CobaltKeepScores/1"
    timeout = IDLE_SECONDS  # for the reply: a client that reads nothing

    def setup(self):
        # The request head was read by the server's selector.
        self.request, head = self.request
        super().setup()
        self.rfile.close()
        self.rfile = io.BytesIO(head)

    def log_message(self, format, *args):
        if self.server.verbose:
            say(format % args)

    # Plain replies.
    def send_bytes(self, code, body, content_type="application/octet-stream", length=None):
        self.replied = True
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        if length is not False:
            self.send_header("Content-Length", str(len(body) if length is None else length))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def send_text(self, text, code=200):
        self.send_bytes(code, text.encode("utf-8"), "text/plain; charset=utf-8")

    def base_url(self):
        """The URL the client enciphers with: its Host header and our port."""
        if self.server.base_url:
            return self.server.base_url
        host = (self.headers.get("Host") or "").strip()
        if host.startswith("[") and "]" in host:
            host = host[:host.index("]") + 1]
        else:
            host = host.split(":")[0]
        if not host:
            host = "[%s]" % self.server.host if ":" in self.server.host else self.server.host
        return "http://%s:%d/" % (host, self.server.port)

    def do_GET(self):
        self.replied = False
        try:
            self.get()
        except HANG_UPS:
            raise
        except Exception as error:  # a fault of ours: said in a line, and the request still answered
            say("answering %s failed: %s: %s" % (self.path[:200], error.__class__.__name__, error))
            if not self.replied:
                self.send_bytes(500, b"score server fault", "text/plain")

    def get(self):
        query = urllib.parse.urlsplit(self.path).query
        params = dict(part.split("=", 1) if "=" in part else (part, "") for part in query.split("&") if part)
        if "q" not in params:
            return self.control(params)
        key = wire.key_for_url(self.base_url())
        try:
            request = wire.decode_request(params["q"], key)
        except wire.WireError as error:
            self.server.behaviour.note("bad-request %s" % error)
            return self.reply(key, STATUS_BAD_REQUEST, [])
        is_submit = request.operation == 2
        mode = self.server.behaviour.take(
            lambda m: m != "refuse" or (is_submit and request.board == FIRST_BOARD))
        if self.misbehave(mode, key, request):
            return
        status, rows = self.answer(request, mode)
        self.server.behaviour.note("op=%d board=%d key=%s status=0x%X rows=%d" % (
            request.operation, request.board, request.game_key, status, len(rows)))
        self.reply(key, status, rows)

    def answer(self, request, mode):
        store = self.server.store
        try:
            if request.operation == 2 and request.board in (FIRST_BOARD, SECOND_BOARD):
                if mode == "refuse" and request.board == FIRST_BOARD:
                    return STATUS_REFUSED, []
                values = wire.read_record(request.reader, SUBMIT_SCHEMA)
                if impossible_field(request.game_key, values):
                    return STATUS_BAD_REQUEST, []
                store.add(request.game_key, request.board, values)
                return STATUS_OK, []
            if request.operation == 1 and request.board == TOP_BOARD:
                (mode_id,) = wire.read_record(request.reader, TOP_KEY_SCHEMA)
                return STATUS_OK, store.top(request.game_key, mode_id)
            if request.operation == 1 and request.board == OWN_BOARD:
                device, platform, mode_id = wire.read_record(request.reader, OWN_KEY_SCHEMA)
                return STATUS_OK, store.own(request.game_key, device, platform, mode_id)
        except wire.WireError:
            return STATUS_BAD_REQUEST, []
        except StoreFailed:  # the store has said why
            return STATUS_BAD_REQUEST, []
        return STATUS_UNKNOWN_BOARD, []

    def reply(self, key, status, rows, **options):
        self.send_bytes(200, wire.encode_reply(status, rows, ROW_SCHEMA, key, **options))

    def misbehave(self, mode, key, request):
        """Answers in the mode's wrong way; False when the mode needs a normal answer."""
        if mode in ("none", "refuse"):
            return False
        self.server.behaviour.note("op=%d board=%d misbehave=%s" % (request.operation, request.board, mode))
        if mode.startswith("http-"):
            code = int(mode[5:])
            self.send_bytes(code, b"nope", "text/plain")
        elif mode == "refuse-all":
            self.reply(key, STATUS_REFUSED, [], count=5)
        elif mode == "bad-magic":
            self.reply(key, STATUS_OK, [], magic=0x12345678)
        elif mode == "long-length":
            self.reply(key, STATUS_OK, [], length_delta=1)
        elif mode == "empty-body":
            self.send_bytes(200, b"")
        elif mode == "no-length":
            self.send_bytes(200, wire.encode_reply(STATUS_OK, [], ROW_SCHEMA, key), length=False)
        elif mode == "odd-body":
            self.send_bytes(200, os.urandom(6))
        elif mode == "huge-count":
            self.reply(key, STATUS_OK, [], count=0x7FFFFFFF)
        elif mode.startswith("status-"):
            self.reply(key, int(mode[7:]), [], count=3)
        elif mode == "close-mid-body":
            self.send_bytes(200, os.urandom(20), length=64)
        elif mode == "header-never-ends":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 16\r\nX-Waiting: ")
            self.close_connection = True
        elif mode == "hang-up":
            self.close_connection = True
        elif mode == "silent":
            self.server.stopping.wait()
            self.close_connection = True
        else:
            return False
        return True

    def control(self, params):
        if not self.server.control:
            return self.send_bytes(404, b"not here", "text/plain")
        behaviour = self.server.behaviour
        if "misbehave" in params:
            mode = params["misbehave"]
            if mode not in MODES:
                return self.send_bytes(404, ("unknown mode %s" % mode).encode(), "text/plain")
            count = params.get("count")
            if count and not (count.isascii() and count.isdigit() and 0 < int(count) < 1 << 31):
                return self.send_text("count must be a whole number from 1, not %r\n" % count, 400)
            behaviour.set(mode, int(count) if count else None)
            return self.send_text("mode %s\n" % mode)
        if "history" in params:
            return self.send_text("".join(line + "\n" for line in behaviour.lines()))
        if "dump" in params:
            return self.send_text("".join(" ".join(str(v) for v in row) + "\n" for row in self.server.store.dump()))
        if "reset" in params:
            behaviour.reset()
            self.server.store.reset()
            return self.send_text("reset\n")
        return self.send_bytes(404, b"unknown control", "text/plain")


class Waiting:
    """The connections accepted whose request head is not in yet, oldest
    first, and the bound on connections held: these and those handed on to
    the workers. It decides, in these steps, what the selector's loop does:

    - may_accept: a new connection is accepted below the bound, or at it when
      a waiting one may go (goes_next) to make room for it.
    - goes_next: the waiting connection that goes is the oldest once it has
      waited FRESH_SECONDS; before that, the oldest that has sent part of a
      head (a client sends its request whole); else none, since one just
      accepted with nothing sent may be a player whose request is a moment
      behind its connect.
    - make_room: called only for a connection waiting to be accepted; the
      one that goes is read first, so that one whose whole request is in is
      handed on and answered, never dropped; one still without it is
      closed. Again, until there is room or none may go.
    - holds: a connection closed or handed on is let go of at once, so that
      nothing later in the same select() batch reads it again.
    - expire: one whose head is not in within IDLE_SECONDS is closed.
    """

    def __init__(self, selector, bound, hand_on, verbose=False):
        self.selector = selector
        self.bound = bound
        self.hand_on = hand_on  # takes a connection whose head is in, and the head
        self.verbose = verbose
        self.heads = collections.OrderedDict()  # connection -> (time accepted, what it sent so far)
        self.partial = collections.OrderedDict()  # those that have sent part of a head, oldest first
        self.answering = 0  # handed on, not yet closed by a worker
        self.answering_lock = threading.Lock()

    def full(self):
        with self.answering_lock:
            return len(self.heads) + self.answering >= self.bound

    def goes_next(self, now):
        """The waiting connection that goes to make room, or None."""
        if not self.heads:
            return None
        oldest, (since, _) = next(iter(self.heads.items()))
        if now - since >= FRESH_SECONDS:
            return oldest
        return next(iter(self.partial), None)

    def may_accept(self, now):
        return not self.full() or self.goes_next(now) is not None

    def make_room(self, now):
        """Whether a new connection may be accepted, once room is made."""
        while self.full():
            connection = self.goes_next(now)
            if connection is None:
                return False
            self.read(connection)
            if self.holds(connection):
                self.close(connection, "connection limit reached")
        return True

    def holds(self, connection):
        return connection in self.heads

    def expire(self, now):
        while self.heads:
            connection, (since, _) = next(iter(self.heads.items()))
            if now - since < IDLE_SECONDS:
                break
            self.close(connection, "no request within %g s" % IDLE_SECONDS)

    def pause(self, now):
        """How long select() may wait before a step here has work: the
        idle check's tenth of a second, or less when the bound is reached
        and the oldest stops being fresh sooner."""
        if self.heads and self.full():
            fresh_for = FRESH_SECONDS - (now - next(iter(self.heads.values()))[0])
            if fresh_for > 0:
                return min(0.1, fresh_for)
        return 0.1

    def add(self, connection, now):
        self.heads[connection] = (now, bytearray())
        try:
            connection.setblocking(False)
            self.selector.register(connection, selectors.EVENT_READ)
        except Exception as error:  # a fault of ours: this connection alone is closed
            self.fault(connection, error)

    def read(self, connection):
        try:
            self.read_head(connection)
        except Exception as error:  # a fault of ours: this connection alone is closed
            self.fault(connection, error)

    def read_head(self, connection):
        """Reads what the connection has sent; hands it on once the head is
        in (or too long to be one: the handler then says so)."""
        head = self.heads[connection][1]
        try:
            part = connection.recv(65536)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            part = b""  # reset: a hang-up like any other
        if not part:
            self.close(connection, "hung up before its request")
            return
        head += part
        if len(head) <= MAX_HEAD and b"\r\n\r\n" not in head and b"\n\n" not in head:
            # An HTTP/1 request line has a header to come; any other line
            # (HTTP/0.9, garbage) is answered as it is.
            end = head.find(b"\n")
            if end < 0 or HTTP1_REQUEST_LINE.fullmatch(bytes(head[:end]).rstrip(b"\r")):
                self.partial[connection] = None  # keeps its place when it is there already
                return
        connection.setblocking(True)
        self.let_go(connection)
        with self.answering_lock:
            self.answering += 1
        self.hand_on(connection, bytes(head))

    def answered(self):
        """A worker has closed a connection handed on."""
        with self.answering_lock:
            self.answering -= 1

    def let_go(self, connection):
        del self.heads[connection]
        self.partial.pop(connection, None)
        self.selector.unregister(connection)

    def close(self, connection, why):
        self.let_go(connection)
        if self.verbose:
            say("closed a connection: %s" % why)
        connection.close()

    def fault(self, connection, error):
        say("reading a request failed: %s: %s" % (error.__class__.__name__, error))
        # One no longer held is closed already, or a worker's.
        if self.holds(connection):
            try:
                self.let_go(connection)
            except (KeyError, ValueError):
                pass
            connection.close()

    def close_all(self):
        for connection in list(self.heads):
            connection.close()
        self.heads.clear()
        self.partial.clear()


class ScoreServer:
    """Reads each connection's request head in one selector, and answers it
    on one of a few worker threads once the head is in: a worker never waits
    on a client. Which connections are held, and which goes at the bound so
    that connections held open cannot shut out the game's requests, is
    Waiting's."""

    def __init__(self, args):
        self.host = args.host
        self.base_url = args.base_url
        self.control = args.control
        self.verbose = args.verbose
        self.stopping = threading.Event()
        self.listener = listen(args.host, args.port)
        self.port = self.listener.getsockname()[1]
        self.incoming = select.poll()
        self.incoming.register(self.listener, select.POLLIN)
        soft_files = resource.getrlimit(resource.RLIMIT_NOFILE)[0]
        room = MAX_CONNECTIONS if soft_files == resource.RLIM_INFINITY else soft_files - 64
        self.max_connections = max(4, min(MAX_CONNECTIONS, room))
        self.ready = queue.Queue()
        self.waiting = None  # while it serves
        # Kept to be given up when accept() runs out of descriptors.
        self.spare = os.open(os.devnull, os.O_RDONLY)
        self.last_shortage = 0.0
        self.last_fault = None

    def serve(self):
        selector = selectors.DefaultSelector()
        self.waiting = waiting = Waiting(selector, self.max_connections,
                                         lambda connection, head: self.ready.put((connection, head)), self.verbose)
        for _ in range(WORKERS):
            threading.Thread(target=self.work, daemon=True).start()
        self.listener.setblocking(False)
        selector.register(self.listener, selectors.EVENT_READ)
        pause = 0.1
        try:
            while not self.stopping.is_set():
                try:
                    for selected, _ in selector.select(pause):
                        connection = selected.fileobj
                        if connection is self.listener:
                            self.accept()
                        elif waiting.holds(connection):  # not closed or handed on earlier in this batch
                            waiting.read(connection)
                    now = time.monotonic()
                    waiting.expire(now)
                    # Listening only while one may be accepted, rather than
                    # spinning on a listener that stays readable.
                    listening = self.listener in selector.get_map()
                    if waiting.may_accept(now) != listening:
                        if listening:
                            selector.unregister(self.listener)
                        else:
                            selector.register(self.listener, selectors.EVENT_READ)
                    pause = waiting.pause(now)
                except Exception as error:  # a fault of ours: said, and the server goes on
                    text = "serving failed: %s: %s" % (error.__class__.__name__, error)
                    if (text, int(time.monotonic() // 60)) != self.last_fault:
                        say(text + " (said once a minute at most)")
                    self.last_fault = (text, int(time.monotonic() // 60))
                    time.sleep(0.1)
        finally:
            waiting.close_all()
            selector.close()
            self.listener.close()

    def accept(self):
        for _ in range(64):
            # Room is made only for a connection that is there to take it.
            if not self.incoming.poll(0):
                return
            if not self.waiting.make_room(time.monotonic()):
                return  # the loop stops listening until there is room
            try:
                connection, _ = self.listener.accept()
            except (BlockingIOError, InterruptedError):
                return
            except OSError as error:
                if error.errno not in (errno.EMFILE, errno.ENFILE, errno.ENOBUFS, errno.ENOMEM):
                    if error.errno not in (errno.ECONNABORTED, errno.EPROTO):
                        say("accept failed: %s" % error)
                    return
                self.shortage(error)
                return
            self.waiting.add(connection, time.monotonic())

    def shortage(self, error):
        """Out of descriptors: the spare one lets the waiting connection be
        accepted and closed, so the listener does not stay readable."""
        if self.spare is not None:
            os.close(self.spare)
        try:
            self.listener.accept()[0].close()
        except OSError:
            pass
        try:
            self.spare = os.open(os.devnull, os.O_RDONLY)
        except OSError:
            self.spare = None
            time.sleep(0.05)  # nothing to give up next time: at least do not spin
        now = time.monotonic()
        if now - self.last_shortage > 60:
            say("out of file descriptors (%s): closing new connections until some end" % error.strerror)
        self.last_shortage = now

    def work(self):
        while True:
            connection, head = self.ready.get()
            try:
                self.answer(connection, head)
            except Exception as error:  # answer says its own faults: this keeps the worker whatever comes
                say("answering failed: %s: %s" % (error.__class__.__name__, error))
            finally:
                self.waiting.answered()

    def answer(self, connection, head):
        try:
            address = connection.getpeername()
        except OSError:
            address = ("?", 0)
        try:
            Handler((connection, head), address, self)
        except HANG_UPS as error:
            if self.verbose:
                say("%s hung up: %s" % (address[0], error.__class__.__name__))
        except Exception as error:  # a fault of ours: said in a line, the server goes on
            say("answering %s failed: %s: %s" % (address[0], error.__class__.__name__, error))
        finally:
            try:
                connection.shutdown(socket.SHUT_WR)
            except OSError:
                pass
            connection.close()


def listen(host, port):
    try:
        found = socket.getaddrinfo(host, port, type=socket.SOCK_STREAM, flags=socket.AI_PASSIVE)
    except socket.gaierror as error:
        raise StartupError("cannot listen on %s: %s" % (host, error.strerror))
    family, kind, protocol, _, address = found[0]
    where = "[%s]:%d" % (host, port) if ":" in host else "%s:%d" % (host, port)
    try:
        listener = socket.socket(family, kind, protocol)
    except OSError as error:
        raise StartupError("cannot listen on %s: %s" % (where, error.strerror))
    try:
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(address)
        listener.listen(socket.SOMAXCONN)
    except OSError as error:
        listener.close()
        raise StartupError("cannot listen on %s: %s" % (where, error.strerror))
    return listener


class Options(argparse.ArgumentParser):
    def error(self, message):
        say("%s (see --help)" % message)
        sys.exit(2)


def copy_command(parser, args):
    """--backup or --restore: one line on stdout when done, else one on stderr and status 2."""
    option = "--backup" if args.backup is not None else "--restore"
    if args.db == ":memory:":
        parser.error("%s needs --db FILE" % option)
    if not (args.backup or args.restore):
        parser.error("%s needs the copy's file name, not an empty one" % option)
    if not 0 < args.wait < 1e6:
        parser.error("--wait must be above 0 s and below 1e6 s, not %g" % args.wait)

    try:
        if args.backup is not None:
            line = back_up(args.db, args.backup, args.wait)
        else:
            line = restore(args.db, args.restore, args.wait)
    except Refused as error:
        say(error)
        return 2
    except Interrupted:
        say("interrupted: %s" % ("no copy written" if args.backup is not None else "nothing restored"))
        return 2
    except Exception as error:  # a fault of ours: one line all the same
        say("cannot %s: %s: %s" % ("back up" if args.backup is not None else "restore", error.__class__.__name__,
                                   error))
        return 2
    try:
        print(line, flush=True)
    except OSError:
        pass  # nobody reads it
    return 0


def main(argv=None):
    parser = Options(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=12000, help="port; 0 picks a free one (default 12000)")
    parser.add_argument("--db", default=":memory:", help="SQLite file (default: in memory)")
    parser.add_argument("--base-url", default="", help="the base URL clients use, when not http://<Host>:<port>/")
    parser.add_argument("--misbehave", default="none", choices=sorted(MODES), help="misbehave on purpose")
    parser.add_argument("--control", action="store_true", help="accept control requests (tests)")
    parser.add_argument("--verbose", action="store_true", help="log every request on stderr")
    parser.add_argument("--exit-with-stdin", action="store_true",
                        help="stop when standard input closes (tests: the server dies with its test)")
    command = parser.add_mutually_exclusive_group()
    command.add_argument("--backup", metavar="COPY", help="write a checked copy of the --db file's scores to COPY"
                         " (a server may be running on it), and exit")
    command.add_argument("--restore", metavar="COPY", help="replace the --db file's scores with those of the copy"
                         " COPY (a server running on it serves them at once), and exit")
    parser.add_argument("--wait", type=float, default=WAIT_SECONDS, metavar="SECONDS",
                        help="how long --backup and --restore wait for a lock held by a write (default %g)"
                        % WAIT_SECONDS)
    for number in (signal.SIGINT, signal.SIGTERM):
        signal.signal(number, on_signal)  # as from the first line, when run as a script
    args = parser.parse_args(argv)
    if not 0 <= args.port <= 65535:
        parser.error("--port must be 0 to 65535, not %d" % args.port)
    if args.backup is not None or args.restore is not None:
        return copy_command(parser, args)

    try:
        server = ScoreServer(args)
        server.store = Store(args.db)
        if server.store.on_disk:
            try:
                with Held(args.db) as folder:
                    sweep_partials(folder)  # what killed commands left beside the database
            except (Refused, OSError) as error:
                say("%s: partial files beside it were not looked for: %s" % (args.db, error))
    except StartupError as error:
        say(error)
        return 2
    except Exception as error:
        say("cannot start: %s: %s" % (error.__class__.__name__, error))
        return 2
    server.behaviour = Behaviour(args.misbehave)

    def stop(signum, frame):
        server.stopping.set()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    if NOTED:  # while it started: it stops as it would have while serving
        server.listener.close()
        return 0
    if args.exit_with_stdin:
        def watch_stdin():
            try:
                while sys.stdin.buffer.read(4096):
                    pass
            except OSError:
                pass
            server.stopping.set()
        threading.Thread(target=watch_stdin, daemon=True).start()
    try:
        sys.stdout.write("PORT %d PID %d\n" % (server.port, os.getpid()))
        sys.stdout.flush()
    except OSError:
        pass  # nobody reads it
    server.serve()
    return 0


if __name__ == "__main__":
    sys.exit(main())
