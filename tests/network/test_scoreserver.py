"""The score server on its own: its wire format against the fixed vectors
the C++ client is tested with, its boards' sort and row rules, its control
switches and misbehaviours, and its failure paths: faults at start, a
database it cannot write or that is changed under it, submissions the game
cannot send, clients that hang up, connections that say nothing and bursts
of connections."""

import argparse
import contextlib
import fcntl
import io
import os
import pwd
import random
import resource
import select
import selectors
import shutil
import signal
import socket
import sqlite3
import stat
import subprocess
import sys
import threading
import time
import unittest
from unittest import mock
import urllib.error
import urllib.request

SERVER_DIR = os.environ.get(
    "COBALT_SCORE_SERVER_DIR",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "scoreserver"))
sys.dont_write_bytecode = True
sys.path.insert(0, SERVER_DIR)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import scoreserver  # noqa: E402
import temp_folders  # noqa: E402
import wire  # noqa: E402

SUBMIT_SCHEMA = "uint256 int16 int16 string:3 int64 int64 int32 byte int32 int32"
ROW_SCHEMA = "int64 datetime string:3 int32 int32 int32 byte skip:7"
INT64_MAX = (1 << 63) - 1


class WireVectors(unittest.TestCase):
    def test_top_list_query_bytes(self):
        writer = wire.BitWriter()
        writer.write(wire.REQUEST_MAGIC, 32)
        writer.write(1, 16)
        writer.write_string("abc", 64)
        writer.write(10003, 32)
        wire.write_record(writer, "int16", [3000])
        self.assertEqual(127, writer.bits)
        writer.write(0, 1)
        self.assertEqual("3333cccc000106c2c4c600004e261770", writer.to_bytes().hex())

    def test_key_ciphertext_and_base64(self):
        key = wire.key_for_url("http://127.0.0.1:12000/")
        self.assertEqual("48d90b3efb173abb8e54cb221d2c837b", bytes.fromhex(
            "".join("%02x" % b for w in key for b in w.to_bytes(4, "little"))).hex())
        cipher = wire.xxtea_encrypt(bytes.fromhex("3333cccc000106c2c4c600004e261770"), key)
        self.assertEqual("d38ed4ba0c0eacfff8162deb583981bd", cipher.hex())
        self.assertEqual(bytes.fromhex("3333cccc000106c2c4c600004e261770"), wire.xxtea_decrypt(cipher, key))

    def test_padding_is_a_whole_word_on_a_boundary(self):
        writer = wire.BitWriter()
        writer.write(5, 32)
        writer.pad(random.Random(1))
        self.assertEqual(64, writer.bits)
        writer.write(1, 1)
        writer.pad(random.Random(1))
        self.assertEqual(96, writer.bits)

    def test_skip_puts_no_bits_on_the_wire(self):
        writer = wire.BitWriter()
        wire.write_record(writer, "byte skip:7 byte", [1, 2])
        self.assertEqual(16, writer.bits)

    def test_reply_round_trip(self):
        key = wire.key_for_url("http://h:1/")
        rows = [[900, 1700000000.0, "ABC", 1, 2, 3, 4], [800, 1700000001.0, "", 5, 6, 7, 8]]
        status, back = wire.decode_reply(wire.encode_reply(1, rows, ROW_SCHEMA, key), key, ROW_SCHEMA)
        self.assertEqual(1, status)
        self.assertEqual(rows, back)
        with self.assertRaises(wire.WireError):
            wire.decode_reply(wire.encode_reply(1, [], ROW_SCHEMA, key, length_delta=1), key, ROW_SCHEMA)


SERVER = [sys.executable, os.path.join(SERVER_DIR, "scoreserver.py")]


def limit_files(count):
    """A preexec function that lowers the open-file limit of a child."""
    return lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (count, count))


class Server:
    def __init__(self, *arguments, files=None, command=SERVER):
        # stderr is kept for the tests that read it: the server says little.
        self.process = subprocess.Popen(
            command + ["--port", "0", "--control"] + list(arguments),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=limit_files(files) if files else None)
        words = self.process.stdout.readline().decode().split()
        if len(words) != 4:
            self.process.kill()
            raise AssertionError("the server did not start: %s" % self.process.communicate()[1].decode())
        self.port, self.pid = int(words[1]), int(words[3])
        self.base = "http://127.0.0.1:%d/" % self.port
        self.key = wire.key_for_url(self.base)

    def stop(self):
        """Stops the server; what it said on stderr."""
        os.kill(self.pid, signal.SIGTERM)
        _, errors = self.process.communicate()
        self.process.stdout.close()
        self.process.stderr.close()
        return errors.decode("utf-8", "replace")

    def get(self, query):
        with urllib.request.urlopen(self.base + "?" + query) as reply:
            return reply.read()

    def ask(self, operation, board, schema, values, game_key="test", row_schema=ROW_SCHEMA):
        body = self.get("q=" + wire.encode_request(operation, game_key, board, schema, values, self.key))
        return wire.decode_reply(body, self.key, row_schema)

    def submit(self, board, device, name, score, mode=3000, platform=2, inverse=None, game_key="test", wave=9,
               seconds=60, kills=None):
        inverse = INT64_MAX - score if inverse is None else inverse
        kills = score // 10 if kills is None else kills
        return self.ask(2, board, SUBMIT_SCHEMA, [device, platform, mode, name, inverse, score, wave, 1, seconds, kills],
                        game_key=game_key)

    def top(self, mode=3000, **options):
        return self.ask(1, 10003, "int16", [mode], **options)

    def own(self, device, mode=3000, platform=2):
        return self.ask(1, 11000, "uint256 int16 int16", [device, platform, mode])


class Boards(unittest.TestCase):
    def setUp(self):
        self.server = Server()

    def tearDown(self):
        self.server.stop()

    def test_top_list_keeps_each_devices_best_best_first(self):
        s = self.server
        self.assertEqual((1, []), s.submit(10001, 1, "AAA", 100))
        self.assertEqual((1, []), s.submit(10002, 1, "AAA", 300))
        self.assertEqual((1, []), s.submit(10001, 2, "BBB", 200))
        self.assertEqual((1, []), s.submit(10001, 3, "CCC", 300))  # ties go to the earlier entry
        self.assertEqual((1, []), s.submit(10001, 4, "DDD", 50, mode=1005))
        status, rows = s.top()
        self.assertEqual(1, status)
        self.assertEqual([("AAA", 300), ("CCC", 300), ("BBB", 200)], [(r[2], r[0]) for r in rows])
        self.assertEqual(30, rows[0][3])  # kills: a tenth of the score here
        self.assertEqual([("DDD", 50)], [(r[2], r[0]) for r in s.top(mode=1005)[1]])
        self.assertEqual((1, []), s.top(game_key="other"))

    def test_own_scores_of_one_device(self):
        s = self.server
        for score in (10, 30, 20):
            s.submit(10001, 7, "MEE", score)
        s.submit(10001, 8, "YOU", 99)
        status, rows = s.own(7)
        self.assertEqual(1, status)
        self.assertEqual([30, 20, 10], [r[0] for r in rows])
        self.assertEqual((1, []), s.own(7, platform=3))

    def test_top_list_is_at_most_100(self):
        for device in range(105):
            self.server.submit(10001, device + 1, "NNN", device)
        status, rows = self.server.top()
        self.assertEqual(100, len(rows))
        self.assertEqual(104, rows[0][0])

    def test_bad_requests(self):
        s = self.server
        self.assertEqual(0xF400, s.submit(10001, 1, "AAA", 100, inverse=5)[0])  # checksum wrong
        self.assertEqual(0xF403, s.ask(1, 12345, "int16", [1])[0])
        # Not base64, not a whole number of words.
        self.assertEqual(0xF400, wire.decode_reply(s.get("q=%%%"), s.key, ROW_SCHEMA)[0])
        self.assertEqual(0xF400, wire.decode_reply(s.get("q=AAAA"), s.key, ROW_SCHEMA)[0])

    def test_refuse_counts_down_first_board_submissions(self):
        s = self.server
        self.assertEqual(b"mode refuse\n", s.get("misbehave=refuse&count=2"))
        self.assertEqual(1, s.top()[0])  # queries do not count
        self.assertEqual(0xF402, s.submit(10001, 1, "AAA", 1)[0])
        self.assertEqual(1, s.submit(10002, 1, "AAA", 1)[0])
        self.assertEqual(0xF402, s.submit(10001, 1, "AAA", 1)[0])
        self.assertEqual(1, s.submit(10001, 1, "AAA", 1)[0])
        history = s.get("history").decode().splitlines()
        self.assertEqual(5, len(history))
        self.assertIn("status=0xF402", history[1])

    def test_misbehaviours(self):
        s = self.server
        expectations = {
            "refuse-all": lambda: self.assertEqual((0xF402, []), s.top()),
            "bad-magic": lambda: self.assertRaises(wire.WireError, s.top),
            "long-length": lambda: self.assertRaises(wire.WireError, s.top),
            "status-77": lambda: self.assertEqual(77, s.top()[0]),
            "odd-body": lambda: self.assertEqual(6, len(s.get("q=" + wire.encode_request(
                1, "t", 10003, "int16", [1], s.key)))),
            "http-503": lambda: self.assertRaises(urllib.error.HTTPError, s.top),
        }
        for mode, check in expectations.items():
            s.get("misbehave=%s&count=1" % mode)
            check()
        self.assertEqual(1, s.top()[0])
        with self.assertRaises(urllib.error.HTTPError):
            s.get("misbehave=no-such-mode")


# The scores table of a server without the best table.
OLD_SCHEMA = """
CREATE TABLE scores (
    id INTEGER PRIMARY KEY AUTOINCREMENT, game_key TEXT NOT NULL, board INTEGER NOT NULL, device TEXT NOT NULL,
    platform INTEGER NOT NULL, mode INTEGER NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL,
    last_wave INTEGER NOT NULL, extra_waves INTEGER NOT NULL, seconds INTEGER NOT NULL, kills INTEGER NOT NULL,
    date INTEGER NOT NULL);
CREATE INDEX scores_by_mode ON scores (game_key, mode, score DESC, date);
"""
# Its top list: each device's best by a window over every score of the mode.
OLD_TOP = ("SELECT score, date, name, kills, last_wave, seconds, extra_waves FROM ("
           " SELECT *, ROW_NUMBER() OVER (PARTITION BY device, platform ORDER BY score DESC, date, id) AS place"
           " FROM scores WHERE game_key = ? AND mode = ?) WHERE place = 1 ORDER BY score DESC, date, id LIMIT 100")


def make_old_database(path, rows, seed=1):
    """rows scores over two keys, two modes, 40 devices and two platforms,
    with many ties of score and date."""
    rng = random.Random(seed)
    db = sqlite3.connect(path)
    db.executescript(OLD_SCHEMA)
    db.executemany(
        "INSERT INTO scores (game_key, board, device, platform, mode, name, score, last_wave, extra_waves,"
        " seconds, kills, date) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
        ((rng.choice(["test", "other"]), 10001, "%064x" % rng.randrange(40), rng.choice([2, 2, 3]),
          rng.choice([3000, 1001]), "%03d" % (i % 1000), rng.randrange(30), 1, 0, 2, i, 1700000000 + rng.randrange(5))
         for i in range(rows)))
    db.commit()
    db.close()


def make_current_database(path, rows):
    """A database of rows scores already in today's format, without free
    pages: the server's start then reads only its schema, and damage to its
    rows shows only to a check of the whole file."""
    make_old_database(path, rows)
    scoreserver.open_database(path).close()
    db = sqlite3.connect(path)
    db.execute("VACUUM")
    db.close()


def damage(path, pages):
    with open(path, "r+b") as damaged:
        for page in pages:
            damaged.seek(page * 4096)
            damaged.write(random.Random(page).randbytes(4096))


class Folder(unittest.TestCase):
    """A test with a temp folder of its own."""

    def setUp(self):
        self.folder = self.enterContext(temp_folders.folder("scoreserver"))

    def path(self, name):
        return os.path.join(self.folder, name)

    def backed_up_then_changed(self):
        """A live file of ten scores and its backup, after which five of the
        live scores went: a restore changes the live file, and the copy and
        the live file differ."""
        live, copy = self.database("scores.sqlite3", rows=10), self.path("copy.sqlite3")
        scoreserver.back_up(live, copy, 10)
        db = sqlite3.connect(live)
        with db:
            db.execute("DELETE FROM scores WHERE id > 5")
        db.close()
        return live, copy

    def database(self, name, sql="", rows=None, damaged=False):
        """The database name in the folder: rows scores in today's format
        when rows is given, damaged or not, then sql run on it."""
        path = self.path(name)
        if rows is not None:
            make_current_database(path, rows)
        db = sqlite3.connect(path)
        db.executescript(sql)
        db.close()
        if damaged:
            damage(path, range(3, 23))
        return path

    def start_fails(self, arguments, command=SERVER, **options):
        """The line on stderr of a start that must fail with status 2 and say nothing else."""
        with subprocess.Popen(command + list(arguments), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, **options) as process:
            # A server that starts says where it listens, and serves on: that
            # fails here at once. The deadline is only against a hang.
            said = process.stdout.read1(4096) if select.select([process.stdout], [], [], 30)[0] else None
            if said != b"":
                process.kill()
                process.communicate()
                self.fail("%s instead of refusing %s" % (
                    "started (%r)" % said if said else "neither started nor stopped", " ".join(arguments)))
            _, errors = process.communicate(timeout=30)
        errors = errors.decode("utf-8", "replace")
        self.assertEqual(2, process.returncode, errors)
        self.assertNotIn("Traceback", errors)
        lines = errors.splitlines()
        self.assertEqual(1, len(lines), errors)
        self.assertTrue(lines[0].startswith("scoreserver: "), lines[0])
        self.assertLessEqual(len(lines[0]), 300, "a line to read, not a dump")
        return lines[0]


class StartupFaults(Folder):
    def test_each_fault_is_one_line_and_status_2(self):
        with open(self.path("text.txt"), "w") as text:
            text.write("not a database\n" * 500)
        make_old_database(self.path("damaged.sqlite3"), 3000)
        damage(self.path("damaged.sqlite3"), range(3, 23))
        self.database("damaged-current.sqlite3", rows=3000, damaged=True)
        self.database("columns.sqlite3", "CREATE TABLE scores (id INTEGER PRIMARY KEY, player TEXT)")
        make_old_database(self.path("locked.sqlite3"), 10)
        locker = sqlite3.connect(self.path("locked.sqlite3"), isolation_level=None)
        locker.execute("BEGIN EXCLUSIVE")
        taken = socket.socket()
        taken.bind(("127.0.0.1", 0))
        taken.listen(1)
        cases = [
            (["--port", "0", "--db", self.path("nowhere/scores.sqlite3")], "does not exist"),
            (["--port", "0", "--db", self.folder], "is a folder"),
            (["--port", "0", "--db", self.path("text.txt")], "not an SQLite database"),
            (["--port", "0", "--db", self.path("damaged.sqlite3")], "damaged"),
            (["--port", "0", "--db", self.path("damaged-current.sqlite3")], "is damaged (quick_check: "),
            (["--port", "0", "--db", self.path("columns.sqlite3")], "columns id, player"),
            (["--port", "0", "--db", self.path("locked.sqlite3")], "locked"),
            (["--port", str(taken.getsockname()[1])], "cannot listen on 127.0.0.1:%d" % taken.getsockname()[1]),
            (["--host", "192.0.2.1", "--port", "0"], "cannot listen on 192.0.2.1"),  # an address not ours
            (["--port", "70000"], "--port must be 0 to 65535"),
            (["--port", "abc"], "--port"),
            (["--no-such-option"], "--no-such-option"),
        ]
        try:
            for arguments, says in cases:
                with self.subTest(arguments=arguments):
                    self.assertIn(says, self.start_fails(arguments))
        finally:
            taken.close()
            locker.close()
        with open(self.path("text.txt")) as text:
            self.assertEqual("not a database\n" * 500, text.read(), "left as it was")

    def test_an_unwritable_database_is_refused_at_start(self):
        """As an ordinary user: nobody, when the tests run as root."""
        options = {}
        if os.geteuid() == 0:
            try:
                nobody = pwd.getpwnam("nobody")
            except KeyError:
                self.skipTest("no user nobody")
            options = dict(user=nobody.pw_uid, group=nobody.pw_gid, extra_groups=[])
        os.chmod(self.folder, 0o755)
        # An interpreter the user may run (a version manager's may sit in
        # root's home), and the server and the folder within its reach.
        server = None
        for python in (sys.executable, "/usr/bin/python3"):
            try:
                reach = subprocess.run(
                    [python, "-c", "import os, sys; sys.exit(not (os.access(sys.argv[1], os.R_OK)"
                     " and os.access(sys.argv[2], os.X_OK)))", SERVER[1], self.folder], **options)
            except OSError:
                continue
            if reach.returncode == 0:
                server = [python, SERVER[1]]
                break
        if server is None:
            self.skipTest("the user cannot reach an interpreter, the server or the temp folder")
        cases = [("read-only file", 0o444, 0o755, "the file is read-only"),
                 ("writable file in a read-only folder", 0o666, 0o555, "its folder is read-only")]
        for label, file_mode, folder_mode, says in cases:
            with self.subTest(label):
                inner = self.path(label.replace(" ", "-"))
                os.mkdir(inner)
                make_old_database(os.path.join(inner, "scores.sqlite3"), 50)
                os.chmod(os.path.join(inner, "scores.sqlite3"), file_mode)
                os.chmod(inner, folder_mode)
                try:
                    line = self.start_fails(["--port", "0", "--db", os.path.join(inner, "scores.sqlite3")],
                                            command=server, **options)
                finally:
                    os.chmod(inner, 0o755)
                self.assertIn("scores.sqlite3 cannot be written: " + says, line)
                self.assertEqual(["scores.sqlite3"], os.listdir(inner), "no journal left behind")


class RunTimeFaults(Folder):
    def test_a_locked_database_fails_submits_with_the_error_status_and_still_answers_top_lists(self):
        path = self.path("scores.sqlite3")
        server = Server("--db", path)
        try:
            self.assertEqual((1, []), server.submit(10001, 1, "ABC", 50))
            locker = sqlite3.connect(path, isolation_level=None)
            locker.execute("BEGIN IMMEDIATE")  # a writer elsewhere: readers go on
            for device in (2, 3):  # said once, not once per submit
                self.assertEqual((0xF400, []), server.submit(10001, device, "DEF", 60))
            status, rows = server.top()
            self.assertEqual(1, status)
            self.assertEqual([("ABC", 50)], [(r[2], r[0]) for r in rows])
            locker.execute("ROLLBACK")
            locker.close()
            self.assertEqual((1, []), server.submit(10001, 2, "DEF", 60))
            self.assertEqual((1, []), server.submit(10001, 3, "DEF", 70))
        finally:
            errors = server.stop()
        self.assertNotIn("Traceback", errors)
        lines = errors.splitlines()
        self.assertEqual(2, len(lines), errors)
        self.assertIn("cannot store a score: database is locked", lines[0])
        self.assertIn("scores are stored again", lines[1])

    def test_a_database_moved_away_under_the_server_takes_no_more_scores_and_says_so_once(self):
        """Writing on to a file no longer at its path would lose what it
        acknowledged, or undo a restore."""
        path = self.path("scores.sqlite3")
        moved = self.path("moved.sqlite3")

        def replace():
            shutil.copy(path, moved)
            os.replace(moved, path)

        cases = [("removed", lambda: os.remove(path), None),
                 ("replaced by a copy", replace, None),
                 ("renamed, then put back", lambda: os.rename(path, moved), lambda: os.rename(moved, path))]
        for label, change, undo in cases:
            with self.subTest(label):
                for name in os.listdir(self.folder):
                    os.remove(self.path(name))
                server = Server("--db", path)
                try:
                    self.assertEqual((1, []), server.submit(10001, 1, "ABC", 50))
                    change()
                    for device in (2, 3):
                        self.assertEqual((0xF400, []), server.submit(10001, device, "DEF", 60))
                    self.assertEqual([50], [r[0] for r in server.top()[1]])  # the scores it has are still shown
                    if undo:
                        undo()
                        self.assertEqual((1, []), server.submit(10001, 4, "GHI", 70))
                finally:
                    errors = server.stop()
                self.assertNotIn("Traceback", errors)
                lines = errors.splitlines()
                self.assertEqual(2 if undo else 1, len(lines), errors)
                self.assertIn("cannot store a score: the file was removed or replaced while the server ran", lines[0])
                if undo:
                    self.assertIn("scores are stored again", lines[1])
                if os.path.exists(path):
                    db = sqlite3.connect(path)
                    self.assertEqual([50] + ([70] if undo else []),
                                     [row[0] for row in db.execute("SELECT score FROM scores ORDER BY id")])
                    db.close()

    def test_a_backup_restored_into_the_live_file_is_served(self):
        """As sqlite3's .restore does it: through SQLite's locks, into the same file."""
        path = self.path("scores.sqlite3")
        server = Server("--db", path)
        try:
            self.assertEqual((1, []), server.submit(10001, 1, "ABC", 50))
            live = sqlite3.connect(path, timeout=10)
            backup = sqlite3.connect(self.path("backup.sqlite3"))
            live.backup(backup)
            self.assertEqual((1, []), server.submit(10001, 2, "DEF", 60))
            self.assertEqual([60, 50], [r[0] for r in server.top()[1]])
            backup.backup(live)
            backup.close()
            live.close()
            self.assertEqual([50], [r[0] for r in server.top()[1]])
            self.assertEqual((1, []), server.submit(10001, 3, "GHI", 70))
            self.assertEqual([70, 50], [r[0] for r in server.top()[1]])
        finally:
            self.assertEqual("", server.stop())

    def test_an_older_database_keeps_every_row_and_the_same_lists(self):
        def changed_by_hand(sql):
            """Today's format with triggers missing or older, and rows since
            changed by hand: its best is wrong until it is filled anew."""
            def make(path):
                make_current_database(path, 3000)
                db = sqlite3.connect(path)
                db.executescript(sql)
                db.close()
            return make

        formats = {
            "scores only": lambda path: make_old_database(path, 3000),
            "best kept only on insert": changed_by_hand("""
                DROP TRIGGER scores_keep_best_on_delete;
                DROP TRIGGER scores_keep_best_on_update;
                CREATE INDEX scores_by_mode ON scores (game_key, mode, score DESC, date);
                DELETE FROM scores WHERE score >= 27;"""),
            "no update trigger": changed_by_hand("""
                DROP TRIGGER scores_keep_best_on_update;
                UPDATE scores SET score = 1 WHERE score >= 27;"""),
            "an older delete trigger": changed_by_hand("""
                DROP TRIGGER scores_keep_best_on_delete;
                CREATE TRIGGER scores_keep_best_on_delete AFTER DELETE ON scores BEGIN SELECT 1; END;
                DELETE FROM scores WHERE score >= 27;"""),
        }
        for label, make in formats.items():
            path = self.path(label.replace(" ", "-") + ".sqlite3")
            make(path)
            db = sqlite3.connect(path)
            lists = {(key, mode): db.execute(OLD_TOP, (key, mode)).fetchall()
                     for key in ("test", "other") for mode in (3000, 1001)}
            rows = db.execute("SELECT * FROM scores ORDER BY id").fetchall()
            db.close()
            for start in ("brought up to date", "already up to date"):
                server = Server("--db", path)
                try:
                    for (key, mode), expected in lists.items():
                        with self.subTest(label, start=start, key=key, mode=mode):
                            status, got = server.top(mode=mode, game_key=key)
                            self.assertEqual(1, status)
                            self.assertEqual([(r[0], float(r[1])) + tuple(r[2:]) for r in expected],
                                             [tuple(r) for r in got])
                finally:
                    self.assertEqual("", server.stop())
            db = sqlite3.connect(path)
            self.assertEqual(rows, db.execute("SELECT * FROM scores ORDER BY id").fetchall(), label)
            names = {row[0] for row in db.execute("SELECT name FROM sqlite_master")}
            triggers = dict(db.execute("SELECT name, sql FROM sqlite_master WHERE type = 'trigger'"))
            db.close()
            self.assertNotIn("scores_by_mode", names, "an index no query uses")
            self.assertEqual(scoreserver.our_triggers(), triggers, label)


class StoreRules(Folder):
    """The store on its own, in this process."""

    def setUp(self):
        super().setUp()
        self.db_path = self.path("scores.sqlite3")
        self.store = scoreserver.Store(self.db_path)
        self.addCleanup(self.store.db.close)

    def submit(self, device):
        self.store.add("test", 10001, [device, 2, 3000, "ABC", INT64_MAX - 10, 10, 1, 0, 60, 1])

    def stored(self):
        db = sqlite3.connect(self.db_path)
        try:
            return [row[0] for row in db.execute("SELECT device FROM scores ORDER BY id")]
        finally:
            db.close()

    def test_a_file_replaced_as_a_write_begins_takes_no_write(self):
        """The file's identity is checked with the write lock held."""
        class ReplacedAtBegin:
            def __init__(self, db, path):
                self.db, self.path = db, path

            def __getattr__(self, name):
                return getattr(self.db, name)

            def execute(self, sql, *parameters):
                if sql == "BEGIN IMMEDIATE":
                    shutil.copy(self.path, self.path + ".new")
                    os.replace(self.path + ".new", self.path)
                return self.db.execute(sql, *parameters)

        self.submit(1)
        self.store.db = ReplacedAtBegin(self.store.db, self.db_path)
        with mock.patch.object(scoreserver, "say") as said:
            with self.assertRaises(scoreserver.StoreFailed):
                self.submit(2)
        self.assertIn("removed or replaced", said.call_args.args[0])
        self.assertFalse(self.store.db.in_transaction)
        self.assertEqual(["%064x" % 1], self.stored())

    def test_nothing_is_said_while_the_lock_is_held(self):
        """A stderr nobody reads would otherwise stall every request."""
        held = []
        with mock.patch.object(scoreserver, "say", side_effect=lambda text: held.append(self.store.lock.locked())):
            os.rename(self.db_path, self.path("moved.sqlite3"))
            with self.assertRaises(scoreserver.StoreFailed):
                self.submit(1)
            os.rename(self.path("moved.sqlite3"), self.db_path)
            self.submit(2)
        self.assertEqual([False, False], held, "the fault and the mend, each said with the lock let go")
        self.assertEqual(["%064x" % 2], self.stored())

    def test_a_request_waits_its_own_bound_in_all_behind_others(self):
        """Behind requests that wait for a lock held elsewhere (a restore
        going in), one is refused once its own bound is up, not theirs."""
        outcome = []

        def submit():
            try:
                self.submit(1)
                outcome.append("stored")
            except scoreserver.StoreFailed as error:
                outcome.append(str(error))

        with mock.patch.object(scoreserver, "BUSY_SECONDS", 0.1), mock.patch.object(scoreserver, "say") as said:
            with self.store.lock:  # held by the requests before it
                behind = threading.Thread(target=submit)
                behind.start()
                behind.join(60)  # only against a hang: it gives up before the lock is let go
                self.assertFalse(behind.is_alive(), "still waiting for the requests before it")
            self.submit(2)
        self.assertEqual(["database is locked"], outcome)
        self.assertEqual(["cannot store a score: database is locked", "scores are stored again"],
                         [call.args[0].split(": ", 1)[1].split(" (")[0] for call in said.call_args_list])
        self.assertEqual(["%064x" % 2], self.stored())

    def test_a_later_wait_gets_what_is_left_of_the_bound(self):
        """COMMIT may wait again, for readers to finish: after a wait to
        begin that took most of the bound, SQLite may wait only the rest.
        The clock is the test's: the wait to begin takes 1.5 s of it."""
        now = [1000.0]
        waits = {}

        class Timed:
            def __init__(self, db):
                self.db = db

            def __getattr__(self, name):
                return getattr(self.db, name)

            def execute(self, sql, *parameters):
                if sql.startswith("PRAGMA busy_timeout = "):
                    waits["in force"] = int(sql.rsplit(" ", 1)[1])
                elif sql in ("BEGIN IMMEDIATE", "COMMIT"):
                    waits[sql] = waits["in force"]
                    if sql == "BEGIN IMMEDIATE":
                        now[0] += 1.5
                return self.db.execute(sql, *parameters)

        self.store.db = Timed(self.store.db)
        with mock.patch.object(scoreserver.Deadline, "clock", staticmethod(lambda: now[0])):
            self.submit(1)
        self.assertEqual((2000, 500), (waits["BEGIN IMMEDIATE"], waits["COMMIT"]), "in milliseconds")
        self.assertEqual(["%064x" % 1], self.stored())


# A device's own list, from its rows as stored.
OWN = ("SELECT score, date, name, kills, last_wave, seconds, extra_waves FROM scores"
       " WHERE game_key = 'test' AND device = ? AND platform = 2 AND mode = ? ORDER BY score DESC, date, id LIMIT 100")


def recomputed(path, devices, modes=(3000, 1005)):
    """The top lists and the devices' own lists of the file at path, found
    from its rows alone, as the server sends them."""
    db = sqlite3.connect(path, timeout=10)
    try:
        lists = [db.execute(OLD_TOP, ("test", mode)).fetchall() for mode in modes] + [
            db.execute(OWN, ("%064x" % d, mode)).fetchall() for d in devices for mode in modes]
    finally:
        db.close()
    return [[[r[0], float(r[1])] + list(r[2:]) for r in rows] for rows in lists]


def served(server, devices, modes=(3000, 1005)):
    return [server.top(mode=mode)[1] for mode in modes] + [
        server.own(d, mode=mode)[1] for d in devices for mode in modes]


class HandEdits(Folder):
    """A host removes a forged score, or mends one, with sqlite3 while the
    server runs: the lists are then as if the row had never been stored, or
    had always held what it holds now."""

    def test_lists_follow_rows_deleted_and_changed_by_hand(self):
        path = self.path("scores.sqlite3")
        server = Server("--db", path)
        devices = (1, 2, 3, 4)

        def by_hand(sql):
            db = sqlite3.connect(path, timeout=10)
            with db:
                db.execute(sql)
            db.close()
            return recomputed(path, devices)

        try:
            for d, score in ((1, 100), (1, 9000), (2, 500), (3, 300), (3, 250), (4, 8000), (2, 20)):
                self.assertEqual((1, []), server.submit(10001, d, "AAA", score))
            self.assertEqual([9000, 8000, 500, 300], [r[0] for r in server.top()[1]])
            expected = by_hand("DELETE FROM scores WHERE score IN (9000, 8000)")  # the two forged ones
            self.assertEqual(expected, served(server, devices))
            self.assertEqual([500, 300, 100], [r[0] for r in server.top()[1]], "device 1's next best, no device 4")
            self.assertEqual((1, []), server.submit(10001, 4, "DDD", 50))  # device 4's honest score
            self.assertEqual([500, 300, 100, 50], [r[0] for r in server.top()[1]])
            edits = [
                ("a best lowered below the device's next", "UPDATE scores SET score = 10 WHERE score = 300"),
                ("a lesser score raised above every best", "UPDATE scores SET score = 700 WHERE score = 20"),
                ("a tie, the earlier entry first", "UPDATE scores SET score = 700, date = date - 60 WHERE score = 250"),
                ("a tie of the same date, the first stored first",
                 "UPDATE scores SET score = 700, date = (SELECT MIN(date) FROM scores) WHERE score = 500"),
                ("a row moved to another mode", "UPDATE scores SET mode = 1005 WHERE score = 10"),
                ("a row moved to another device", "UPDATE scores SET device = '%064x' WHERE score = 100" % 4),
                ("every score of a device removed", "DELETE FROM scores WHERE device = '%064x'" % 2),
            ]
            for label, sql in edits:
                with self.subTest(label):
                    self.assertEqual(by_hand(sql), served(server, devices))
            self.assertEqual((1, []), server.submit(10001, 2, "BBB", 5))  # scores still come in after all that
            self.assertEqual(recomputed(path, devices)[0], server.top()[1])
        finally:
            self.assertEqual("", server.stop())


def rows_of(path):
    db = sqlite3.connect(path, timeout=10)
    try:
        return db.execute("SELECT * FROM scores ORDER BY id").fetchall()
    finally:
        db.close()


def schema_of(path):
    """Every table, index, trigger and view of the database at path, and
    what it keeps of its layout: its page size, journal mode, auto-vacuum
    and text encoding."""
    db = sqlite3.connect(path, timeout=10)
    try:
        return (sorted(db.execute("SELECT type, name, tbl_name, sql FROM sqlite_master")),) + tuple(
            db.execute("PRAGMA %s" % name).fetchone()[0]
            for name in ("page_size", "journal_mode", "auto_vacuum", "encoding"))
    finally:
        db.close()


# A live file of each layout the server takes, as a host may make one before
# its first start: each page size, each journal mode (rollback or WAL), text
# encoding and auto-vacuum in one file or another.
LAYOUTS = [(512, "delete", "UTF-8", 0), (1024, "wal", "UTF-16le", 1), (2048, "delete", "UTF-16be", 2),
           (4096, "wal", "UTF-8", 2), (8192, "delete", "UTF-16le", 0), (16384, "wal", "UTF-16be", 1),
           (32768, "delete", "UTF-8", 1), (65536, "wal", "UTF-16le", 2)]


def partials(path):
    """The hidden partial files of commands writing path."""
    folder, name = os.path.split(path)
    return sorted(entry for entry in os.listdir(folder)
                  if entry.startswith("." + name + ".") and entry.endswith(".partial"))


def held(path):
    """Whether a command holds the lock of the file at path (as one does on
    its partial file while it writes it)."""
    try:
        with open(path, "rb") as opened:
            fcntl.flock(opened, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        return True
    except FileNotFoundError:
        pass
    return False


def waiting_for_a_lock(process, database, path):
    """Whether a --backup or --restore writing path is waiting for the lock
    of database: it has made its partial file and holds it, has the
    database open, and sleeps between tries (the only sleep in it is
    SQLite's wait for a lock)."""
    if process.poll() is not None:
        raise AssertionError("ended with status %d instead of waiting" % process.returncode)
    made = partials(path)
    if not made or not held(os.path.join(os.path.dirname(path), made[0])):
        return False
    folder = "/proc/%d/fd" % process.pid
    opened = set()
    for descriptor in os.listdir(folder):
        with contextlib.suppress(OSError):  # closed meanwhile
            opened.add(os.readlink(os.path.join(folder, descriptor)))
    with open("/proc/%d/wchan" % process.pid) as wchan:
        return os.path.realpath(database) in opened and "nanosleep" in wchan.read()


def shell(path, *commands):
    """What the sqlite3 shell prints for commands on the database at path,
    waiting up to 5 s for a lock as the README has a host do."""
    done = subprocess.run(["sqlite3", "-cmd", ".timeout 5000", path] + list(commands), stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)
    if done.returncode or done.stderr:
        raise AssertionError("sqlite3 %s: %s" % (" ".join(commands), done.stderr.decode()))
    return done.stdout.decode()


def killed_editor(path, script):
    """Runs script in the sqlite3 shell on the database at path and kills
    the shell (SIGKILL) once it has run: an edit cut short, leaving beside
    the file what SQLite had there for it."""
    with subprocess.Popen(["sqlite3", path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE) as editor:
        try:
            editor.stdin.write((script + "\nSELECT 'edited';\n").encode())
            editor.stdin.flush()
            for line in editor.stdout:  # the shell's own word that the script has run
                if line == b"edited\n":
                    break
            else:
                raise AssertionError("the sqlite3 shell ended before its edit: %s" % editor.stderr.read().decode())
        finally:
            editor.kill()
            editor.wait()


def file_of(path):
    """The file at path, a link not followed, and what it holds."""
    found = os.lstat(path)
    with open(path, "rb") as opened:
        return found.st_dev, found.st_ino, opened.read()


# The module wire, for a copy of the server: it says that the server is
# loading and waits for the test's word before it loads the real one, so
# that a signal comes while the script loads.
LOADING_WIRE = """
import os
os.write(int(os.environ["LOADING_FD"]), b"loading")
os.read(int(os.environ["GO_FD"]), 1)
with open(os.environ["REAL_WIRE"]) as real:
    exec(compile(real.read(), os.environ["REAL_WIRE"], "exec"))
"""


class BackupAndRestore(Folder):
    """--backup and --restore, beside a server running on the database."""

    def command(self, *arguments):
        """(status, stdout, stderr) of the server's command line."""
        done = subprocess.run(SERVER + list(arguments), stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        return done.returncode, done.stdout.decode(), done.stderr.decode()

    def in_process(self, *arguments, stdout=None):
        """(status, stdout, stderr) of the server's command line run in this
        process (where a signal can be sent at a chosen step), its handling
        of signals put back afterwards."""
        handlers = {number: signal.getsignal(number) for number in (signal.SIGINT, signal.SIGTERM)}
        out, errors = stdout or io.StringIO(), io.StringIO()
        try:
            with contextlib.redirect_stdout(out), contextlib.redirect_stderr(errors):
                status = scoreserver.main(list(arguments))
        finally:
            for number, handler in handlers.items():
                signal.signal(number, handler)
            del scoreserver.NOTED[:]
        return status, out.getvalue(), errors.getvalue()

    def serving(self, devices=(1, 2, 3)):
        """A server on scores.sqlite3 with a score or two of each device."""
        self.live = self.path("scores.sqlite3")
        server = Server("--db", self.live)
        for d in devices:
            for score in (d * 100, d * 10):
                self.assertEqual((1, []), server.submit(10001, d, "ABC", score, mode=3000 if d % 2 else 1005))
        return server

    def refusal(self, option, db, copy, wait, command_line):
        """The line of a --backup or --restore that must be refused: through
        the command line, or in this process (a start of Python each is slow
        on a loaded machine)."""
        if command_line:
            return self.start_fails(["--db", db, option, copy, "--wait", str(wait)])
        with self.assertRaises(scoreserver.Refused) as caught:
            (scoreserver.back_up if option == "--backup" else scoreserver.restore)(db, copy, wait)
        return "scoreserver: %s" % caught.exception

    def test_a_backup_waits_for_a_write_lock_and_holds_every_committed_row(self):
        for lock, waits in (("EXCLUSIVE", True), ("IMMEDIATE", False)):
            with self.subTest(lock=lock):
                for name in os.listdir(self.folder):
                    os.remove(self.path(name))
                server = self.serving()
                locker = sqlite3.connect(self.live, isolation_level=None)
                try:
                    before = rows_of(self.live)
                    locker.execute("BEGIN " + lock)
                    locker.execute("DELETE FROM scores WHERE score = 100")
                    backup = subprocess.Popen(SERVER + ["--db", self.live, "--backup", self.path("copy.sqlite3")],
                                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                              stderr=subprocess.PIPE)
                    try:
                        if waits:
                            # Readers are shut out: it waits, and writes no copy meanwhile.
                            wait_for(lambda: waiting_for_a_lock(backup, self.live, self.path("copy.sqlite3")),
                                     "the backup waiting for the lock")
                            self.assertFalse(os.path.exists(self.path("copy.sqlite3")))
                        else:
                            backup.wait(120)  # readers go on, and see what was committed
                        locker.execute("COMMIT")
                        out, errors = backup.communicate(timeout=120)
                    finally:
                        backup.kill()
                        backup.wait()
                    self.assertEqual((0, ""), (backup.returncode, errors.decode()))
                    self.assertIn("6 scores copied to" if not waits else "5 scores copied to", out.decode())
                    copy = sqlite3.connect(self.path("copy.sqlite3"))
                    self.assertEqual([("ok",)], copy.execute("PRAGMA quick_check").fetchall())
                    copy.close()
                    self.assertEqual(rows_of(self.live) if waits else before, rows_of(self.path("copy.sqlite3")))
                    self.assertEqual(["copy.sqlite3", "scores.sqlite3"], sorted(os.listdir(self.folder)))
                    self.assertEqual((1, []), server.submit(10001, 9, "ABC", 1))
                finally:
                    locker.close()
                    self.assertEqual("", server.stop())

    def test_each_later_wait_gets_what_is_left_of_the_bound(self):
        """The steps before took all of --wait (the clock is the test's):
        each wait for a lock taken meanwhile, whichever connection meets it,
        waits no more and is refused, changing nothing, rather than waiting a
        bound of its own until the lock is let go a few seconds on."""
        live, copy = self.backed_up_then_changed()
        # Each step's function, called through once the clock has passed the
        # bound and the file is locked: the live file when the backup opens
        # it, and when the copy is written from it; the live file when the
        # restore reads its layout, the copy when it is read, and the live
        # file when the scores go in.
        cases = [("--backup", "sweep_folders", live), ("--backup", "copy_into", live),
                 ("--restore", "sweep_folders", live), ("--restore", "live_layout", copy),
                 ("--restore", "stage_scores", live)]
        for option, step, locked in cases:
            with self.subTest(option, step=step):
                now = [1000.0]
                locker = sqlite3.connect(locked, isolation_level=None, check_same_thread=False)
                let_go = threading.Timer(3, locker.execute, ("ROLLBACK",))
                real = getattr(scoreserver, step)

                def locked_meanwhile(*arguments):
                    locker.execute("BEGIN EXCLUSIVE")
                    let_go.start()
                    now[0] += 10
                    return real(*arguments)

                before = [(name, file_of(self.path(name))) for name in sorted(os.listdir(self.folder))]
                try:
                    with mock.patch.object(scoreserver.Deadline, "clock", staticmethod(lambda: now[0])), \
                            mock.patch.object(scoreserver, step, locked_meanwhile):
                        line = self.refusal(option, live, copy, 10, command_line=False)
                finally:
                    let_go.cancel()
                    if let_go.is_alive():
                        let_go.join()
                    if locker.in_transaction:
                        locker.execute("ROLLBACK")
                    locker.close()
                self.assertIn("%s: still locked after 10 s" % locked, line)
                self.assertEqual(before, [(name, file_of(self.path(name))) for name in sorted(os.listdir(self.folder))],
                                 "nothing changed, no file left")

    def test_a_backup_that_is_not_whole_is_refused_and_leaves_no_copy(self):
        """An older copy of the same name is left as it was: a text file,
        which SQLite would refuse to write over, and a real backup, which it
        would not."""
        self.database("damaged.sqlite3", rows=3000, damaged=True)
        self.database("other.sqlite3", "CREATE TABLE saves (slot INTEGER, data BLOB)")
        self.database("locked.sqlite3", rows=10)
        self.database("older.sqlite3", rows=10)
        locker = sqlite3.connect(self.path("locked.sqlite3"), isolation_level=None)
        locker.execute("BEGIN EXCLUSIVE")

        def text(path):
            with open(path, "w") as older:
                older.write("an older copy")

        cases = [
            ("damaged.sqlite3", 10, "the copy of %s is damaged (quick_check: " % self.path("damaged.sqlite3")),
            ("other.sqlite3", 10, "holds no scores table: not a score database; nothing copied"),
            ("locked.sqlite3", 1, "still locked after 1 s"),
            ("nowhere.sqlite3", 10, "nowhere.sqlite3: no such file"),
            ("copy.sqlite3", 10, "the database itself"),
        ]
        try:
            for older, make in (("a text file", text),
                                ("a backup", lambda path: scoreserver.back_up(self.path("older.sqlite3"), path, 10))):
                make(self.path("copy.sqlite3"))
                with open(self.path("copy.sqlite3"), "rb") as copy:
                    kept = copy.read()
                for number, (name, wait, says) in enumerate(cases):
                    with self.subTest(name, older=older):
                        before = sorted(os.listdir(self.folder))
                        line = self.refusal("--backup", self.path(name), self.path("copy.sqlite3"), wait,
                                            command_line=number == 0 and older == "a text file")
                        self.assertIn(says, line)
                        self.assertEqual(before, sorted(os.listdir(self.folder)), "no file left, none made")
                        with open(self.path("copy.sqlite3"), "rb") as copy:
                            self.assertEqual(kept, copy.read(), "the older copy as it was")
        finally:
            locker.close()

    def test_a_backup_writes_over_a_regular_file_or_makes_one_and_nothing_else(self):
        """Whatever else is at the copy's name is left as it is: a rename
        would put a file in its place. A link is followed to the file it
        names."""
        server = self.serving()
        listening = socket.socket(socket.AF_UNIX)
        try:
            os.mkfifo(self.path("fifo"))
            os.mkdir(self.path("folder"))
            listening.bind(self.path("socket"))
            os.symlink("fifo", self.path("link-to-fifo"))
            os.symlink("nowhere.sqlite3", self.path("link-to-nothing"))
            cases = [("fifo", "fifo is a FIFO, not a regular file"),
                     ("folder", "folder is a folder, not a regular file"),
                     ("socket", "socket is a socket, not a regular file"),
                     ("link-to-fifo", "fifo is a FIFO, not a regular file"),
                     ("link-to-nothing", "link-to-nothing is a link to nothing")]
            with contextlib.suppress(PermissionError):  # a device node needs root
                os.mknod(self.path("device"), stat.S_IFCHR | 0o600, os.makedev(1, 3))
                cases.append(("device", "device is a device, not a regular file"))
            for number, (name, says) in enumerate(cases):
                with self.subTest(name):
                    before = {entry: os.lstat(self.path(entry)).st_mode for entry in os.listdir(self.folder)}
                    self.assertIn(says, self.refusal("--backup", self.live, self.path(name), 10,
                                                     command_line=number == 0))
                    self.assertEqual(before, {entry: os.lstat(self.path(entry)).st_mode
                                              for entry in os.listdir(self.folder)}, "each left as it was")
            scoreserver.back_up(self.live, self.path("older.sqlite3"), 10)
            os.symlink("older.sqlite3", self.path("link-to-older"))
            self.assertEqual((1, []), server.submit(10001, 9, "NEW", 1))
            scoreserver.back_up(self.live, self.path("link-to-older"), 10)
            self.assertTrue(os.path.islink(self.path("link-to-older")), "the link left a link")
            self.assertEqual(rows_of(self.live), rows_of(self.path("older.sqlite3")), "the file it names replaced")
            self.assertFalse([entry for entry in os.listdir(self.folder) if entry.startswith(".")], "nothing left")
        finally:
            listening.close()
            self.assertEqual("", server.stop())

    def test_a_copy_is_never_the_database_nor_a_file_sqlite_keeps_beside_it_nor_a_partial(self):
        """However it is named (a hard link, a link to a -journal not made
        yet, a linked folder, a relative path, the database given through a
        link) and whether the file is there or not, each is refused in one
        line, for --backup and --restore,
        with nothing made or changed; with two clients submitting to a
        server on the file in WAL mode meanwhile, no acknowledged score is
        lost."""
        server = self.serving()
        acknowledged, stop = [], threading.Event()

        def submit(device):
            for score in range(1, 100000):
                if stop.is_set():
                    break
                if server.submit(10001, device, "SUB", score) == (1, []):
                    acknowledged.append(("%064x" % device, score))
                time.sleep(0.01)

        submitters = [threading.Thread(target=submit, args=(device,)) for device in (101, 102)]
        try:
            db = sqlite3.connect(self.live, timeout=10)
            db.execute("PRAGMA journal_mode = WAL")
            db.close()
            self.assertEqual((1, []), server.submit(10001, 9, "WAL", 1))
            self.assertTrue(os.path.exists(self.live + "-wal") and os.path.exists(self.live + "-shm"))
            backup = self.path("backup.sqlite3")
            scoreserver.back_up(self.live, backup, 10)
            for name in (".scores.sqlite3.0a1b2c3d.partial", ".copy.sqlite3.0a1b2c3d.partial-journal"):
                shutil.copy(backup, self.path(name))  # a restore's sweep would take the first
            os.link(self.live, self.path("hard.sqlite3"))
            os.link(self.live + "-wal", self.path("hard-wal"))
            os.symlink("scores.sqlite3-journal", self.path("link-to-journal"))
            os.symlink(".copy.sqlite3.12345678.partial", self.path("link-to-partial"))
            os.symlink(self.folder, self.path("linked-folder"))
            os.symlink("scores.sqlite3", self.path("link.sqlite3"))
            cases = [("scores.sqlite3", "is the database itself"),
                     ("scores.sqlite3-journal", "is the database's -journal file, which SQLite keeps beside it"),
                     ("scores.sqlite3-wal", "is the database's -wal file"),
                     ("scores.sqlite3-shm", "is the database's -shm file"),
                     ("hard.sqlite3", "is the database itself"),
                     ("hard-wal", "is the database's -wal file"),
                     ("link-to-journal", "is the database's -journal file"),
                     ("linked-folder/scores.sqlite3-wal", "is the database's -wal file"),
                     (".scores.sqlite3.0a1b2c3d.partial", "has the name of a hidden partial file"),
                     (".copy.sqlite3.0a1b2c3d.partial-journal", "has the name of a hidden partial file"),
                     ("link-to-partial", "has the name of a hidden partial file"),
                     # --db given through a link: the names beside the file it leads to.
                     ("scores.sqlite3-journal", "is the database's -journal file", "link.sqlite3"),
                     ("scores.sqlite3", "is the database itself", "link.sqlite3")]
            with open(backup, "rb") as copy:
                kept = copy.read()
            before = sorted(os.listdir(self.folder))
            for submitter in submitters:
                submitter.start()
            for option in ("--backup", "--restore"):
                for number, (name, says, *db) in enumerate(cases):
                    with self.subTest(name, option=option, db=db):
                        self.assertIn(says, self.refusal(option, self.path(db[0]) if db else self.live, self.path(name),
                                                         10, command_line=number == 1 and option == "--backup"))
                        self.assertEqual(before, sorted(os.listdir(self.folder)), "nothing made or removed")
                        for kept_as in (".scores.sqlite3.0a1b2c3d.partial", ".copy.sqlite3.0a1b2c3d.partial-journal"):
                            with open(self.path(kept_as), "rb") as copy:
                                self.assertEqual(kept, copy.read(), kept_as)
                with self.subTest("a relative name", option=option):
                    self.assertIn("scores.sqlite3-wal is the database's -wal file", self.start_fails(
                        ["--db", "scores.sqlite3", option, "scores.sqlite3-wal"], cwd=self.folder))
            self.assertIn("--backup needs the copy's file name", self.start_fails(["--db", self.live, "--backup", ""]))
            stop.set()
            for submitter in submitters:
                submitter.join()
            self.assertTrue(acknowledged)
        finally:
            stop.set()
            for submitter in submitters:
                if submitter.is_alive():
                    submitter.join()
            self.assertEqual("", server.stop())
        stored = set((row[3], row[7]) for row in rows_of(self.live))
        self.assertEqual([], [score for score in acknowledged if score not in stored], "acknowledged, then lost")

    def test_what_comes_at_the_copys_name_while_it_is_written_is_left_as_it_is(self):
        """The name is checked again just before the rename, which would put
        the copy in place of a FIFO made there meanwhile, beside an older
        copy's -wal that an editor made meanwhile, or over a hard link to the
        database."""
        live, copy = self.database("scores.sqlite3", rows=10), self.path("copy.sqlite3")

        def older_wal():
            with open(copy + "-wal", "wb") as wal:
                wal.write(b"an editor's frames")

        cases = [("a FIFO", lambda: os.mkfifo(copy), "copy.sqlite3 is a FIFO, not a regular file",
                  lambda: stat.S_ISFIFO(os.lstat(copy).st_mode)),
                 ("an older copy's -wal", older_wal, "copy.sqlite3-wal is beside the copy's name",
                  lambda: not os.path.lexists(copy) and file_of(copy + "-wal")[2] == b"an editor's frames"),
                 ("a hard link to the database", lambda: os.link(live, copy), "copy.sqlite3 is the database itself",
                  lambda: os.path.samefile(live, copy))]
        checked_copy = scoreserver.checked_copy
        for label, make, says, left in cases:
            with self.subTest(label):
                for name in os.listdir(self.folder):
                    if name != "scores.sqlite3":
                        os.remove(self.path(name))

                def made_meanwhile(*arguments):
                    count = checked_copy(*arguments)
                    make()
                    return count

                with mock.patch.object(scoreserver, "checked_copy", made_meanwhile):
                    self.assertIn(says, self.refusal("--backup", live, copy, 10, command_line=False))
                self.assertTrue(left(), "left as it is")
                self.assertFalse([name for name in os.listdir(self.folder) if name.startswith(".")], "no partial left")

    def test_an_older_copys_edit_cut_short_beside_the_name_is_never_read_into_the_new_copy(self):
        """An older copy at the copy's name was edited in the sqlite3 shell
        until the shell was killed: SQLite would read the -wal it left
        (committed pages) into whatever file comes to that name, or roll
        its hot -journal into it. The backup is refused in a line naming
        the file, the older copy and it left as they were. Once the shell
        has finished the edit (it takes that file in and removes it), the
        backup is made, reads at its name as the live scores, and restores
        them."""
        live, copy = self.database("scores.sqlite3", rows=300), self.path("copy.sqlite3")
        cases = [("a -wal of committed pages", "PRAGMA journal_mode = WAL; DELETE FROM scores WHERE score < 20;", "-wal"),
                 ("a hot -journal", "PRAGMA synchronous = OFF; BEGIN; DELETE FROM scores WHERE score < 20;",
                  "-journal"),
                 ("a killed reader's empty -wal", "PRAGMA journal_mode = WAL; SELECT COUNT(*) FROM scores;", "-wal")]
        for number, (label, edit, companion) in enumerate(cases):
            with self.subTest(label):
                for name in os.listdir(self.folder):
                    if name != "scores.sqlite3":
                        os.remove(self.path(name))
                scoreserver.back_up(live, copy, 10)
                db = sqlite3.connect(live)
                with db:  # the live scores now differ from the older copy's
                    db.execute("DELETE FROM scores WHERE score > 25")
                db.close()
                killed_editor(copy, edit)
                self.assertTrue(os.path.exists(copy + companion), "the shell left its %s" % companion)
                before = [(name, file_of(self.path(name))) for name in sorted(os.listdir(self.folder))]
                line = self.refusal("--backup", live, copy, 10, command_line=number == 0)
                self.assertIn("%s is beside the copy's name, and SQLite would read it into the new copy: nothing copied"
                              % (copy + companion), line)
                self.assertEqual(before, [(name, file_of(self.path(name))) for name in sorted(os.listdir(self.folder))],
                                 "the older copy and its %s as they were, nothing made" % companion)
                shell(copy, "SELECT COUNT(*) FROM scores")  # the edit finished: the file beside it taken in
                self.assertEqual(["copy.sqlite3", "scores.sqlite3"], sorted(os.listdir(self.folder)))
                if number == 0:
                    code, out, errors = self.command("--db", live, "--backup", copy)
                    self.assertEqual((0, ""), (code, errors))
                else:
                    scoreserver.back_up(live, copy, 10)
                everything = "SELECT * FROM scores ORDER BY id"
                self.assertEqual(shell(live, everything), shell(copy, everything), "the copy read at its name")
                self.assertEqual(["copy.sqlite3", "scores.sqlite3"], sorted(os.listdir(self.folder)))
                expected = rows_of(live)
                db = sqlite3.connect(live)
                with db:  # taken back by the restore
                    db.execute("DELETE FROM scores WHERE score > 10")
                db.close()
                scoreserver.restore(live, copy, 10)
                self.assertEqual(expected, rows_of(live))

    def test_a_file_analyzed_by_sqlite_is_backed_up_and_restored(self):
        """ANALYZE, run by the host while the server serves, adds SQLite's
        own sqlite_stat1: the file is backed up with it and restores, and a
        restore takes the copy's scores alone."""
        server = self.serving()
        copy = self.path("copy.sqlite3")
        try:
            shell(self.live, "ANALYZE")
            self.assertIn("sqlite_stat1", shell(self.live, "SELECT name FROM sqlite_master"))
            self.assertEqual((1, []), server.submit(10001, 8, "ANA", 50))  # still served
            code, out, errors = self.command("--db", self.live, "--backup", copy)
            self.assertEqual((0, ""), (code, errors))
            self.assertIn("7 scores copied to", out)
            self.assertIn("sqlite_stat1", shell(copy, "SELECT name FROM sqlite_master"))
            self.assertEqual((1, []), server.submit(10001, 9, "NEW", 5000))  # taken back
            code, out, errors = self.command("--db", self.live, "--restore", copy)
            self.assertEqual((0, ""), (code, errors))
            self.assertEqual(rows_of(copy), rows_of(self.live))
            self.assertEqual(recomputed(copy, (1, 2, 3, 8)), served(server, (1, 2, 3, 8)))
            self.assertNotIn("sqlite_stat1", shell(self.live, "SELECT name FROM sqlite_master"), "the scores alone")
            self.assertEqual((1, []), server.submit(10001, 9, "AFT", 6000))
        finally:
            self.assertEqual("", server.stop())

    def test_a_folder_link_swapped_during_a_command_moves_nothing(self):
        """The copy's name goes through a link to another folder, where it
        is the live file's -wal name. Swapped to the live folder at any step
        after the name was checked, the link moves neither the partial file
        nor the rename: the copy lands in the folder the command holds, and
        the live file and its -wal are as they were, with every acknowledged
        score. A restore, likewise, reads the copy it checked, not the one
        of that name in the live folder."""
        server = self.serving()
        elsewhere, way = self.path("elsewhere"), self.path("way")
        os.mkdir(elsewhere)
        try:
            db = sqlite3.connect(self.live, timeout=10)
            db.execute("PRAGMA journal_mode = WAL")
            db.close()
            for score in range(1, 4):
                self.assertEqual((1, []), server.submit(10001, 9, "WAL", score))  # in the -wal
            for folder in (self.folder, elsewhere):
                scoreserver.back_up(self.live, os.path.join(folder, "copy.sqlite3"), 10)
            db = sqlite3.connect(os.path.join(elsewhere, "copy.sqlite3"))
            with db:  # the copy there told from the one in the live folder
                db.execute("DELETE FROM scores WHERE score < 3")
            db.close()
            checked = rows_of(os.path.join(elsewhere, "copy.sqlite3"))
            cases = [("--backup", "sweep_folders", "before its partial file is made"),
                     ("--backup", "copy_database", "while the copy is written"),
                     ("--backup", "checked_copy", "while the copy is checked"),
                     ("--backup", "place_fault", "just before the rename"),
                     ("--backup", "place_fault", "just before the rename, which is refused"),
                     ("--restore", "partial_in", "before its partial file is made"),
                     ("--restore", "stage_scores", "before the copy is read")]
            for option, step, when in cases:
                with self.subTest(option, when=when):
                    for name in os.listdir(elsewhere):
                        if name != "copy.sqlite3":
                            os.remove(os.path.join(elsewhere, name))
                    with contextlib.suppress(FileNotFoundError):
                        os.remove(way)
                    os.symlink("elsewhere", way)
                    here = sorted(os.listdir(self.folder))
                    live = [file_of(self.path(name)) for name in ("scores.sqlite3", "scores.sqlite3-wal")]
                    real = getattr(scoreserver, step)

                    def swapped(*arguments, **options):
                        os.remove(way)
                        os.symlink(self.folder, way)
                        return "refused here" if "refused" in when else real(*arguments, **options)

                    with mock.patch.object(scoreserver, step, swapped):
                        if "refused" in when:
                            self.assertIn("refused here", self.refusal(option, self.live, os.path.join(
                                way, "scores.sqlite3-wal"), 10, command_line=False))
                        elif option == "--backup":
                            rows = rows_of(self.live)
                            scoreserver.back_up(self.live, os.path.join(way, "scores.sqlite3-wal"), 10)
                        else:
                            scoreserver.restore(self.live, os.path.join(way, "copy.sqlite3"), 10)
                    self.assertTrue(os.path.samefile(self.folder, way), "swapped")
                    self.assertEqual(here, sorted(os.listdir(self.folder)), "nothing made or left in the live folder")
                    if option == "--backup":
                        self.assertEqual(live, [file_of(self.path(name))
                                                for name in ("scores.sqlite3", "scores.sqlite3-wal")],
                                         "the live file and its -wal as they were")
                    if "refused" in when:
                        self.assertEqual(["copy.sqlite3"], os.listdir(elsewhere), "its partial file gone with it")
                    elif option == "--backup":
                        self.assertEqual(["copy.sqlite3", "scores.sqlite3-wal"], sorted(os.listdir(elsewhere)))
                        self.assertEqual(rows, rows_of(os.path.join(elsewhere, "scores.sqlite3-wal")))
                    else:
                        self.assertEqual(checked, rows_of(self.live), "the copy checked, and no other")
            self.assertEqual((1, []), server.submit(10001, 9, "AFT", 4))
            acknowledged = rows_of(self.live)
            self.assertEqual("", server.stop())
            server = Server("--db", self.live)
            self.assertEqual(acknowledged, rows_of(self.live), "every acknowledged score kept")
        finally:
            self.assertEqual("", server.stop())

    def test_a_file_sqlite_finds_in_place_of_the_one_meant_is_refused(self):
        """SQLite opens a file by name, resolving its folder afresh: a folder
        moved between that and its opening the file would have it open
        another file of the same name. Wherever SQLite is given the partial
        file or the copy, a name that leads elsewhere (the test's) is
        refused, leaving that other file, the live file and the copy's name
        as they were, and no partial file."""
        live, copy = self.backed_up_then_changed()
        other = self.path("other.sqlite3")
        make_current_database(other, 30)
        decoys = self.path("decoys")
        os.mkdir(decoys)
        # Which file SQLite is given: the nth name that a test on it holds.
        cases = [("--backup", "the partial file, as it is written", lambda name: name.endswith(".partial"), 1),
                 ("--backup", "the partial file, as it is checked", lambda name: name.endswith(".partial"), 2),
                 ("--restore", "the file it stages", lambda name: name.endswith(".partial"), 1),
                 ("--restore", "the copy, as it is read", lambda name: name == "copy.sqlite3", 1),
                 ("--restore", "the copy, as it is attached", lambda name: name == "copy.sqlite3", 2)]
        path = scoreserver.Held.path
        for option, label, meant, nth in cases:
            with self.subTest(option, given=label):
                given = []

                def leading_elsewhere(held, name=None):
                    found = path(held, name)
                    if meant(os.path.basename(found)):
                        given.append(found)
                        if len(given) == nth:
                            decoy = os.path.join(decoys, os.path.basename(found))
                            shutil.copy(other, decoy)  # as a whole score database would be
                            return decoy
                    return found

                before = [(name, file_of(self.path(name))) for name in sorted(os.listdir(self.folder)) if name != "decoys"]
                with mock.patch.object(scoreserver.Held, "path", leading_elsewhere):
                    line = self.refusal(option, live, copy, 10, command_line=False)
                self.assertIn("its folder was moved or replaced while the command ran, and SQLite found another file"
                              " there: nothing %s" % ("copied" if option == "--backup" else "restored"), line)
                self.assertEqual(before, [(name, file_of(self.path(name))) for name in sorted(os.listdir(self.folder))
                                          if name != "decoys"], "nothing changed, no partial file left")
                (decoy,) = os.listdir(decoys)
                self.assertEqual(file_of(other)[2], file_of(os.path.join(decoys, decoy))[2], "the other file as it was")
                os.remove(os.path.join(decoys, decoy))

    def test_a_signal_while_the_script_loads_or_waits_for_a_lock_is_said_in_a_line_and_nothing_is_done(self):
        """SIGINT or SIGTERM sent to --restore or --backup while the script
        loads its modules (a copy of it, whose wire waits for the test's
        word), or while it waits for a lock on the live file that the test
        holds throughout (--wait 600: it would wait ten minutes), is said in
        one line as soon as the command can: nothing done."""
        live, copy = self.backed_up_then_changed()
        loading = self.path("loading")
        os.mkdir(loading)
        shutil.copy(SERVER[1], loading)
        with open(os.path.join(loading, "wire.py"), "w") as stand_in:
            stand_in.write(LOADING_WIRE)
        cases = [("--restore", signal.SIGINT, "while the script loads"),
                 ("--backup", signal.SIGTERM, "while the script loads"),
                 ("--restore", signal.SIGINT, "while it waits for a lock"),
                 ("--backup", signal.SIGTERM, "while it waits for a lock")]
        for option, number, when in cases:
            with self.subTest(option, signal=number.name, when=when):
                before = [(name, file_of(self.path(name))) for name in ("copy.sqlite3", "scores.sqlite3")]
                said, told = os.pipe()
                heard, go = os.pipe()
                environment = dict(os.environ, LOADING_FD=str(told), GO_FD=str(heard),
                                   REAL_WIRE=os.path.join(SERVER_DIR, "wire.py"))
                script = os.path.join(loading, "scoreserver.py") if "loads" in when else SERVER[1]
                locker = sqlite3.connect(live, isolation_level=None)
                try:
                    locker.execute("BEGIN EXCLUSIVE")
                    with subprocess.Popen([SERVER[0], script, "--db", live, option, copy, "--wait", "600"],
                                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                          env=environment, pass_fds=(told, heard)) as command:
                        os.close(told)
                        os.close(heard)
                        told = heard = None
                        try:
                            if "loads" in when:
                                self.assertEqual(b"loading", os.read(said, 7))
                            else:
                                wait_for(lambda: waiting_for_a_lock(command, live, copy if option == "--backup"
                                                                    else live), "the command waiting for the lock")
                            command.send_signal(number)
                            os.write(go, b"!")
                            out, errors = command.communicate(timeout=60)  # only against a hang
                        finally:
                            if command.poll() is None:
                                command.kill()
                finally:
                    locker.close()
                    for descriptor in (said, told, heard, go):
                        if descriptor is not None:
                            os.close(descriptor)
                self.assertEqual((2, b"", "scoreserver: interrupted: %s\n" % (
                    "no copy written" if option == "--backup" else "nothing restored")),
                    (command.returncode, out, errors.decode()))
                self.assertEqual(before, [(name, file_of(self.path(name))) for name in ("copy.sqlite3", "scores.sqlite3")])
                self.assertEqual(["copy.sqlite3", "loading", "scores.sqlite3"], sorted(os.listdir(self.folder)))

    def test_a_signal_at_any_step_is_said_in_a_line_as_what_was_done(self):
        """SIGINT at each step of a command (sent from within it, in this
        process): until the copy goes in, the command stops, its partial
        file removed and nothing changed, and says so; from then on it is
        done whole, and says that."""
        live, copy = self.backed_up_then_changed()
        older = file_of(copy)
        kept = rows_of(live)

        class Signalling(io.StringIO):
            """A stdout that sends the signal as the line is written."""
            def write(self, text):
                signal.raise_signal(signal.SIGINT)
                return super().write(text)

        # Each step's function, which sends the signal as it is called, and
        # whether the command is then done.
        cases = [("--backup", "sweep_folders", False), ("--backup", "partial_in", False),
                 ("--backup", "copy_database", False), ("--backup", "checked_copy", False),
                 ("--backup", "place_fault", True), ("--backup", "the line", True),
                 ("--restore", "sweep_folders", False), ("--restore", "partial_in", False),
                 ("--restore", "stage_scores", False), ("--restore", "copy_database", True),
                 ("--restore", "the line", True)]
        for option, step, done in cases:
            with self.subTest(option, step=step):
                with open(copy, "wb") as restored:
                    restored.write(older[2])
                db = sqlite3.connect(live)
                with db:
                    db.execute("DELETE FROM scores")
                    db.executemany("INSERT INTO scores VALUES (%s)" % ", ".join("?" * len(kept[0])), kept)
                db.close()
                real = getattr(scoreserver, step, None)

                def signalled(*arguments, **options):
                    signal.raise_signal(signal.SIGINT)
                    return real(*arguments, **options)

                with mock.patch.object(scoreserver, step, signalled) if real else contextlib.nullcontext():
                    code, out, errors = self.in_process("--db", live, option, copy,
                                                        stdout=None if real else Signalling())
                if not done:
                    self.assertEqual((2, "", "scoreserver: interrupted: %s\n" % (
                        "no copy written" if option == "--backup" else "nothing restored")), (code, out, errors))
                    self.assertEqual(older[2], file_of(copy)[2])
                    self.assertEqual(kept, rows_of(live))
                else:
                    self.assertEqual((0, ""), (code, errors))
                    self.assertIn("scores copied to" if option == "--backup" else "scores restored from", out)
                    self.assertEqual(rows_of(live), rows_of(copy))
                self.assertEqual(["copy.sqlite3", "scores.sqlite3"], sorted(os.listdir(self.folder)), "no partial left")

    def test_what_comes_beside_the_partial_file_is_not_read_as_the_copy(self):
        """A -wal of another file's committed pages put beside the partial
        file as it is written: the check reads the partial file alone, as the
        copy reads at its name, and that -wal goes with the command."""
        live, copy, other = self.database("scores.sqlite3", rows=10), self.path("copy.sqlite3"), self.path("other")
        make_current_database(other, 30)
        editor = sqlite3.connect(other, isolation_level=None)
        editor.execute("PRAGMA journal_mode = WAL")
        editor.execute("DELETE FROM scores WHERE id > 3")
        with open(other + "-wal", "rb") as wal:
            frames = wal.read()
        editor.close()
        copy_into = scoreserver.copy_into

        def wal_beside(source, held, partial, *arguments):
            copy_into(source, held, partial, *arguments)
            with open(self.path(partial + "-wal"), "wb") as wal:
                wal.write(frames)

        with mock.patch.object(scoreserver, "copy_into", wal_beside):
            self.assertIn("10 scores copied to", scoreserver.back_up(live, copy, 10))
        self.assertEqual(rows_of(live), rows_of(copy))
        self.assertEqual(["copy.sqlite3", "other", "scores.sqlite3"], sorted(os.listdir(self.folder)))

    def test_a_partial_file_is_readable_by_its_owner_alone_whatever_the_umask(self):
        """It holds every score: the backup's copy as it is written, and the
        file a restore stages."""
        live, copy = self.database("scores.sqlite3", rows=10), self.path("copy.sqlite3")
        modes = []
        copy_database = scoreserver.copy_database

        def noting_modes(*arguments):
            modes.extend((name.split(".")[1], stat.S_IMODE(os.stat(self.path(name)).st_mode))
                         for name in os.listdir(self.folder) if name.endswith(".partial"))
            return copy_database(*arguments)

        umask = os.umask(0)
        try:
            with mock.patch.object(scoreserver, "copy_database", noting_modes):
                scoreserver.back_up(live, copy, 10)
                scoreserver.restore(live, copy, 10)
        finally:
            os.umask(umask)
        self.assertEqual([("copy", 0o600), ("scores", 0o600)], modes)
        self.assertEqual(0o600, stat.S_IMODE(os.stat(copy).st_mode), "the copy")

    def test_a_restore_of_what_is_not_a_whole_score_database_changes_nothing(self):
        with open(self.path("empty.sqlite3"), "w"):
            pass
        with open(self.path("text.txt"), "w") as text:
            text.write("not a database\n" * 500)
        self.database("damaged.sqlite3", rows=3000, damaged=True)
        self.database("more.sqlite3", "CREATE TABLE players (name TEXT); CREATE TABLE saves (slot INTEGER, data BLOB);",
                      rows=10)
        self.database("columns.sqlite3", "CREATE TABLE scores (id INTEGER PRIMARY KEY, player TEXT)")
        self.database("kinds.sqlite3", "UPDATE scores SET score = 'lots' WHERE id = 7", rows=10)
        cases = [
            ("empty.sqlite3", "empty.sqlite3 is empty: not a score database"),
            ("text.txt", "text.txt is not an SQLite database"),
            ("damaged.sqlite3", "damaged.sqlite3 is damaged"),
            ("more.sqlite3", "holds other tables (players, saves): not a score database"),
            ("columns.sqlite3", "its scores table has the columns id, player"),
            ("kinds.sqlite3", "its score 7 holds a value of a kind this server never stores"),
            ("nowhere.sqlite3", "nowhere.sqlite3: no such file"),
            ("scores.sqlite3", "the database itself"),
        ]
        server = self.serving()
        try:
            rows, lists = rows_of(self.live), served(server, (1, 2, 3))
            for number, (name, says) in enumerate(cases):
                with self.subTest(name):
                    self.assertIn(says, self.refusal("--restore", self.live, self.path(name), 10,
                                                     command_line=number == 0))
                    self.assertEqual(rows, rows_of(self.live))
                    self.assertEqual(lists, served(server, (1, 2, 3)), "every device still listed")
            self.assertFalse([name for name in os.listdir(self.folder) if name.startswith(".")], "nothing left")
        finally:
            self.assertEqual("", server.stop())

    def test_a_restore_is_served_at_once_and_scores_come_in_after_it(self):
        """A backup of this server, or an older file (scores only): what a
        running server lists after the restore is what the copy holds."""
        def older(path):
            make_old_database(path, 3000)
            return range(0, 40, 5), (3000, 1001)

        def backup(path):
            code, out, errors = self.command("--db", self.live, "--backup", path)
            self.assertEqual((0, ""), (code, errors))
            return (1, 2, 3), (3000, 1005)

        for label, make, running in (("a backup of this server", backup, True), ("an older file", older, True),
                                     ("a backup of this server", backup, False)):
            with self.subTest(label, running=running):
                for name in os.listdir(self.folder):
                    os.remove(self.path(name))
                server = self.serving()
                try:
                    devices, modes = make(self.path("copy.sqlite3"))
                    expected = recomputed(self.path("copy.sqlite3"), devices, modes)
                    # Stored after the backup was taken: the restore takes them back.
                    self.assertEqual((1, []), server.submit(10001, 1, "NEW", 5000))
                    if not running:
                        server, stopped = None, server
                        self.assertEqual("", stopped.stop())
                    code, out, errors = self.command("--db", self.live, "--restore", self.path("copy.sqlite3"))
                    self.assertEqual((0, ""), (code, errors))
                    self.assertIn("restored from", out)
                    if not running:
                        server = Server("--db", self.live)
                    self.assertEqual(expected, served(server, devices, modes))
                    self.assertEqual((1, []), server.submit(10001, 7, "AFT", 6000, mode=modes[0]))
                    self.assertEqual([6000, "AFT"], [server.top(mode=modes[0])[1][0][i] for i in (0, 2)])
                    self.assertEqual(rows_of(self.path("copy.sqlite3")), rows_of(self.live)[:-1])
                    self.assertEqual(["copy.sqlite3", "scores.sqlite3"], sorted(os.listdir(self.folder)))
                finally:
                    if server:
                        self.assertEqual("", server.stop())


    def test_a_restore_leaves_room_for_the_next_score(self):
        """A copy whose largest id leaves no room (only one made by hand:
        a server's ids count up from 1) has its scores numbered anew in
        their order, which ties go by: the lists are the copy's, and the
        next score is stored, after a restart too. One with room keeps its
        ids."""
        devices, modes = range(0, 40, 3), (3000, 1001)
        cases = [(INT64_MAX, True), (INT64_MAX - scoreserver.ID_ROOM, False)]
        server = self.serving()
        try:
            for number, (largest, renumbered) in enumerate(cases):
                with self.subTest(largest=largest):
                    copy = self.path("copy-%d.sqlite3" % number)
                    make_old_database(copy, 3000)
                    db = sqlite3.connect(copy)
                    with db:  # the first stored of many ties, and a second best
                        db.execute("UPDATE scores SET id = ? WHERE id = 1", (largest,))
                        db.execute("UPDATE scores SET id = ? WHERE id = 2", (largest - 5,))
                    db.close()
                    expected = recomputed(copy, devices, modes)
                    if number == 0:
                        code, out, errors = self.command("--db", self.live, "--restore", copy)
                        self.assertEqual((0, ""), (code, errors))
                    else:
                        out = scoreserver.restore(self.live, copy, 10)
                    self.assertEqual(expected, served(server, devices, modes))
                    self.assertEqual((1, []), server.submit(10001, 77, "AFT", 6000, mode=3000))
                    copied, restored = rows_of(copy), rows_of(self.live)[:-1]
                    self.assertEqual([row[1:] for row in copied], [row[1:] for row in restored])
                    self.assertEqual(list(range(1, 3001)) if renumbered else [row[0] for row in copied],
                                     [row[0] for row in restored])
                    self.assertEqual(renumbered, "numbered anew from 1 in their order" in out, out)
                    if number == 0:
                        self.assertEqual("", server.stop())
                        server = Server("--db", self.live)
                        self.assertEqual((1, []), server.submit(10001, 78, "RST", 7000, mode=3000))
                        self.assertEqual([7000, 6000], [row[0] for row in server.top(mode=3000)[1][:2]])
        finally:
            self.assertEqual("", server.stop())

    def test_a_restore_takes_the_copys_scores_alone_into_the_live_files_own_schema_and_layout(self):
        """Whatever else a copy holds, added by hand or made under another
        page size or journal mode, stays out of the live file, a server
        running on it or not: after the restore it holds the copy's rows in
        what this server makes, with its own page size and journal mode."""
        added = [
            ("a trigger that deletes every other row on insert",
             "CREATE TRIGGER thin AFTER INSERT ON scores BEGIN DELETE FROM scores WHERE id % 2 = 0; END;"),
            ("a trigger of ours with another body",
             "DROP TRIGGER scores_keep_best; CREATE TRIGGER scores_keep_best AFTER INSERT ON scores"
             " BEGIN DELETE FROM best; END;"),
            ("a view and an index of its own",
             "CREATE VIEW leaders AS SELECT name FROM scores; CREATE INDEX scores_by_name ON scores (name);"),
            ("an index of ours on other columns",
             "DROP INDEX scores_by_device; CREATE INDEX scores_by_device ON scores (name);"),
            ("WAL mode", "PRAGMA journal_mode = WAL;"),
            ("pages of 64 KiB", "PRAGMA page_size = 65536; VACUUM;"),
        ]
        scoreserver.open_database(self.path("own.sqlite3")).close()
        own = schema_of(self.path("own.sqlite3"))[0]
        copy = self.path("copy.sqlite3")
        # As the server makes it, and as a host may have set it.
        for live_mode, live_sql in (("4 KiB pages, rollback journal", ""),
                                    ("8 KiB pages, WAL", "PRAGMA page_size = 8192; VACUUM; PRAGMA journal_mode = WAL;")):
            for name in os.listdir(self.folder):
                if name != "own.sqlite3":
                    os.remove(self.path(name))
            server = self.serving()
            try:
                db = sqlite3.connect(self.live, timeout=10)
                db.executescript(live_sql)
                db.close()
                layout = schema_of(self.live)[1:]
                for number, (label, sql) in enumerate(added):
                    with self.subTest(label, live=live_mode):
                        for name in os.listdir(self.folder):
                            if name.startswith(("copy.", "later.")):
                                os.remove(self.path(name))
                        scoreserver.back_up(self.live, copy, 10)
                        db = sqlite3.connect(copy)
                        db.executescript(sql)
                        db.close()
                        self.assertEqual((1, []), server.submit(10001, 8, "NEW", 5000 + number))  # taken back
                        if number == 0 and not live_sql:
                            code, out, errors = self.command("--db", self.live, "--restore", copy)
                            self.assertEqual((0, ""), (code, errors))
                        else:
                            scoreserver.restore(self.live, copy, 10)
                        self.assertEqual((own,) + layout, schema_of(self.live))
                        copied = rows_of(copy)
                        self.assertEqual(copied, rows_of(self.live))
                        self.assertEqual(recomputed(copy, (1, 2, 3)), served(server, (1, 2, 3)))
                        self.assertEqual((1, []), server.submit(10001, 9, "AFT", 6000 + number))
                        self.assertEqual(copied, rows_of(self.live)[:-1], "no score lost to the copy's schema")
                        self.assertEqual(6000 + number, server.top()[1][0][0])
                        scoreserver.back_up(self.live, self.path("later.sqlite3"), 10)
                        self.assertEqual(["later.sqlite3"], [entry for entry in os.listdir(self.folder)
                                                             if entry.startswith("later.")], "the copy alone")
                        self.assertEqual("delete", schema_of(self.path("later.sqlite3"))[2],
                                         "a copy that never makes a file beside it when read")
            finally:
                self.assertEqual("", server.stop())

    def test_every_layout_the_server_takes_restores_its_own_backup_and_an_earlier_ones(self):
        """A backup of a live file of each layout restores into it, with a
        server's connection open on it, and so does the backup of the layout
        before it (another page size, journal mode, text encoding and
        auto-vacuum): the live file keeps its own, lists what the copy
        holds, and stores the next score."""
        earlier = None
        for number, (page_size, journal, encoding, auto_vacuum) in enumerate(LAYOUTS):
            with self.subTest(page_size=page_size, journal=journal, encoding=encoding, auto_vacuum=auto_vacuum):
                live, copy = self.path("live-%d.sqlite3" % number), self.path("copy-%d.sqlite3" % number)
                db = sqlite3.connect(live)
                for pragma in ("encoding = '%s'" % encoding, "page_size = %d" % page_size,
                               "auto_vacuum = %d" % auto_vacuum, "journal_mode = %s" % journal):
                    db.execute("PRAGMA " + pragma)
                db.executescript(OLD_SCHEMA)  # the pragmas above last once the file is made
                db.close()
                store = scoreserver.Store(live)
                try:
                    for device, score in ((1, 300), (2, 300), (1, 50 + number), (3, 70)):
                        store.add("test", 10001, [device, 2, 3000, "ABC", INT64_MAX - score, score, 1, 0, 60, 1])
                    layout = schema_of(live)[1:]
                    self.assertEqual((page_size, journal, auto_vacuum, encoding), layout, "as the host made it")
                    if number == 1:
                        code, out, errors = self.command("--db", live, "--backup", copy)
                        self.assertEqual((0, ""), (code, errors))
                    else:
                        scoreserver.back_up(live, copy, 10)
                    for restored in [copy] + ([earlier] if earlier else []):
                        store.add("test", 10001, [9, 2, 3000, "NEW", INT64_MAX - 900, 900, 1, 0, 60, 1])  # taken back
                        if number == 1:
                            code, out, errors = self.command("--db", live, "--restore", restored)
                            self.assertEqual((0, ""), (code, errors))
                        else:
                            scoreserver.restore(live, restored, 10)
                        self.assertEqual(layout, schema_of(live)[1:], restored)
                        self.assertEqual(rows_of(restored), rows_of(live))
                        db = sqlite3.connect(restored)
                        self.assertEqual(db.execute(OLD_TOP, ("test", 3000)).fetchall(), store.top("test", 3000))
                        db.close()
                        store.add("test", 10001, [7, 2, 3000, "AFT", INT64_MAX - 1000, 1000, 1, 0, 60, 1])
                        self.assertEqual((1000, "AFT"), store.top("test", 3000)[0][::2][:2])
                finally:
                    store.db.close()
                earlier = copy

    def test_what_a_killed_command_leaves_is_removed_or_said_and_what_one_still_writes_is_kept(self):
        """A --backup killed (SIGKILL) while it writes copy-day1.sqlite3
        leaves its hidden partial file. The next --backup in that folder, to
        another name, a --restore, or a server's start on a database there,
        removes every partial file that a killed command of this server left
        there, for whatever copy or database, with what SQLite made beside
        it. One whose lock a running command holds is kept, unsaid; one that
        cannot be told for this server's is kept and said in a line.
        Nothing else is touched."""
        server = self.serving()
        day1, day2 = self.path("copy-day1.sqlite3"), self.path("copy-day2.sqlite3")
        sqlite_start = b"SQLite format 3\0" + bytes(84)
        try:
            locker = sqlite3.connect(self.live, isolation_level=None)
            locker.execute("BEGIN EXCLUSIVE")
            backup = subprocess.Popen(SERVER + ["--db", self.live, "--backup", day1], stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                wait_for(lambda: waiting_for_a_lock(backup, self.live, day1), "the backup waiting for the lock")
            finally:
                backup.kill()
                backup.communicate()
            locker.execute("ROLLBACK")
            locker.close()
            self.assertEqual(1, len(partials(day1)), "kill -9 leaves the partial file")
            self.assertFalse(held(self.path(partials(day1)[0])))
            # Names partial files never have: nobody's business here.
            never = [".scores.sqlite3.partial", ".scores.sqlite3.0left004.partial.old", "scores.sqlite3.0left005.partial"]
            for name in never:
                open(self.path(name), "w").close()
            # Others that cannot be told for this server's, and why.
            kept = {".a.sqlite3.0left007.partial": "others may read or write it",
                    ".b.sqlite3.0left008.partial": "it does not start as SQLite starts a file",
                    ".c.sqlite3.0left009.partial": "it is a link",
                    ".d.sqlite3.0left010.partial": "it is a folder",
                    ".f.sqlite3.0left014.partial": "a file beside it cannot be told for this server's",
                    ".f.sqlite3.0left014.partial-journal": "others may read or write it"}
            for name, content, mode in ((".a.sqlite3.0left007.partial", sqlite_start, 0o644),
                                        (".b.sqlite3.0left008.partial", b"a download under way", 0o600),
                                        (".f.sqlite3.0left014.partial", sqlite_start, 0o600),
                                        (".f.sqlite3.0left014.partial-journal", b"", 0o644)):
                with open(self.path(name), "wb") as leftover:
                    leftover.write(content)
                os.chmod(self.path(name), mode)
            os.symlink("copy-day2.sqlite3", self.path(".c.sqlite3.0left009.partial"))
            os.mkdir(self.path(".d.sqlite3.0left010.partial"))
            with self.subTest("another user's"):
                if os.geteuid() != 0:
                    self.skipTest("only root can give a file to another user")
                name = ".e.sqlite3.0left011.partial"
                with open(self.path(name), "wb") as leftover:
                    leftover.write(sqlite_start)
                os.chmod(self.path(name), 0o600)
                os.chown(self.path(name), pwd.getpwnam("nobody").pw_uid, -1)
                kept[name] = "it is another user's"

            def back_up():
                code, out, errors = self.command("--db", self.live, "--backup", day2)
                self.assertEqual(0, code, errors)
                self.assertIn("scores copied to", out)
                return errors

            def restore():
                code, out, errors = self.command("--db", self.live, "--restore", day2)
                self.assertEqual(0, code, errors)
                return errors

            # What killed commands of this server left: a restore's with the
            # journal SQLite made beside it, other copies', one whose first
            # page was not written yet, one just made, and a -wal whose
            # partial file is gone.
            ours = {".scores.sqlite3.0left001.partial": sqlite_start, ".scores.sqlite3.0left001.partial-journal": b"",
                    ".scores.sqlite3.old.0left002.partial": sqlite_start, ".my.scores.sqlite3.0left003.partial": bytes(512),
                    ".copy.sqlite3.0left006.partial": b"", ".copy.sqlite3.0left012.partial-wal": b"journal"}
            for label, run in (("--backup to another name", back_up), ("--restore", restore),
                               ("a server's start", lambda: Server("--db", self.live).stop())):
                with self.subTest(label):
                    for name, content in ours.items():
                        with open(os.open(self.path(name), os.O_WRONLY | os.O_CREAT, 0o600), "wb") as leftover:
                            leftover.write(content)
                    with open(self.path(".scores.sqlite3.0writing.partial"), "wb") as writing:
                        fcntl.flock(writing, fcntl.LOCK_EX | fcntl.LOCK_NB)  # as a command still writing it does
                        try:
                            said = run()
                            self.assertEqual(sorted(never + list(kept) + [".scores.sqlite3.0writing.partial"]),
                                             sorted(name for name in os.listdir(self.folder)
                                                    if name.startswith(".") or name in never))
                        finally:
                            with contextlib.suppress(FileNotFoundError):
                                os.remove(writing.name)
                    self.assertEqual(["scoreserver: %s has the name of a partial file a killed backup or restore leaves,"
                                      " but %s: left as it is (remove it by hand if nothing writes it)"
                                      % (self.path(name), why) for name, why in sorted(kept.items())],
                                     said.splitlines())
            with self.subTest("--backup into a folder of its own"):
                backups = self.path("backups")
                os.mkdir(backups)
                with open(os.open(os.path.join(backups, ".day1.sqlite3.0left013.partial"), os.O_WRONLY | os.O_CREAT,
                                  0o600), "wb") as leftover:
                    leftover.write(sqlite_start)
                self.assertEqual(0, self.command("--db", self.live, "--backup", os.path.join(backups, "day2.sqlite3"))[0])
                self.assertEqual(["day2.sqlite3"], os.listdir(backups))
        finally:
            self.assertEqual("", server.stop())


class RefusedSubmissions(unittest.TestCase):
    def test_what_the_game_cannot_send_is_refused_and_stored_nowhere(self):
        cases = {
            "negative kills": dict(kills=-1),
            "kills beyond the game's limit": dict(kills=2000000001),
            "negative seconds": dict(seconds=-1),
            "seconds beyond the game's limit": dict(seconds=2 * 365 * 24 * 3600 + 1),
            "negative wave": dict(wave=-1),
            "negative score": dict(score=-5),
            "negative mode": dict(mode=-1),
            "mode past the levels": dict(mode=1064),
            "mode between the tables": dict(mode=2500),
            "negative platform": dict(platform=-1),
            "another platform": dict(platform=3),
            "name with a NUL": dict(name="A\x00B"),
            "name with an ESC": dict(name="\x1b[m"),
            "name with a line feed": dict(name="A\nB"),
            "name above 0x7e": dict(name="\xe9AB"),
            "name with a blank": dict(name="A B"),
            "name of other printable characters": dict(name="<>?"),
            "empty name": dict(name=""),
            "name of two characters": dict(name="AB"),
            "empty game key": dict(game_key=""),
            "game key with a control character": dict(game_key="te\x01st"),
            "game key with DEL": dict(game_key="test\x7f"),
            "game key above 0x7e": dict(game_key="t\xe9st"),
        }
        server = Server()
        try:
            for label, fields in cases.items():
                with self.subTest(label):
                    values = dict(board=10001, device=3, name="ABC", score=100)
                    values.update(fields)
                    self.assertEqual((0xF400, []), server.submit(**values))
            self.assertEqual(b"", server.get("dump"))
            for key in ("test", "", "te\x01st", "test\x7f"):
                self.assertEqual((1, []), server.top(game_key=key))
            # The game's limits themselves are taken.
            edge = dict(kills=2000000000, seconds=2 * 365 * 24 * 3600, wave=0)
            for name, mode in (("\"~,", 1063), ("zZ9", 2008), ("!!!", 1000), ("Az.", 3000)):
                self.assertEqual((1, []), server.submit(10001, 3, name, 100, mode=mode, **edge))
            self.assertEqual((1, []), server.submit(10002, 4, "KEY", 7, game_key=" ~" + "k" * 62))
            self.assertEqual(5, len(server.get("dump").splitlines()))
        finally:
            self.assertEqual("", server.stop())


@contextlib.contextmanager
def enough_files(count):
    """This process may open count files meanwhile, where its hard limit allows."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft != resource.RLIM_INFINITY and soft < count:
        resource.setrlimit(resource.RLIMIT_NOFILE, (count if hard == resource.RLIM_INFINITY else min(count, hard),
                                                    hard))
    try:
        yield
    finally:
        resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))


def read_to_end(connections, seconds):
    """What each connection received until the server closed it (a reset
    ends it too), for those closed within seconds."""
    got = {connection: bytearray() for connection in connections}
    done = {}
    with selectors.DefaultSelector() as selector:
        for connection in connections:
            connection.setblocking(False)
            selector.register(connection, selectors.EVENT_READ)
        deadline = time.monotonic() + seconds
        while len(done) < len(connections) and time.monotonic() < deadline:
            for key, _ in selector.select(max(0.0, deadline - time.monotonic())):
                try:
                    part = key.fileobj.recv(65536)
                except BlockingIOError:
                    continue
                except ConnectionResetError:
                    part = b""
                if part:
                    got[key.fileobj] += part
                else:
                    selector.unregister(key.fileobj)
                    done[key.fileobj] = bytes(got[key.fileobj])
    return [done[connection] for connection in connections if connection in done]


def wait_for(condition, what):
    """Waits until condition() holds; the deadline is only against a hang."""
    deadline = time.monotonic() + 60
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("still not so after 60 s: %s" % what)
        time.sleep(0.02)


def selector_watches(pid):
    """How many descriptors the server's selector watches: the connections
    it waits on, and its listener while it listens."""
    folder = "/proc/%d/fd" % pid
    for name in os.listdir(folder):
        try:
            if os.readlink(os.path.join(folder, name)) == "anon_inode:[eventpoll]":
                with open("/proc/%d/fdinfo/%s" % (pid, name)) as info:
                    return sum(line.startswith("tfd:") for line in info)
        except OSError:
            continue  # closed meanwhile
    return 0


def is_stopped(pid):
    with open("/proc/%d/stat" % pid) as stat:
        return stat.read().rsplit(")", 1)[1].split()[0] == "T"


# The server with a fault planted where it reads requests: a connection that
# opens with FAULT makes it raise.
PLANTED_FAULT = """
import socket, sys
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv.pop(1))
import scoreserver

read_head = scoreserver.Waiting.read_head


def faulty_read_head(self, connection):
    try:
        if connection.recv(5, socket.MSG_PEEK) == b"FAULT":
            raise RuntimeError("planted fault")
    except BlockingIOError:
        pass
    read_head(self, connection)


scoreserver.Waiting.read_head = faulty_read_head
sys.exit(scoreserver.main(sys.argv[1:]))
"""


class Connections(unittest.TestCase):
    def hang_ups(self, server, count):
        """Clients that send a top list and go before the reply, half with a reset."""
        request = ("GET /?q=%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % wire.encode_request(
            1, "test", 10003, "int16", [3000], server.key)).encode()
        for i in range(count):
            with socket.create_connection(("127.0.0.1", server.port)) as connection:
                if i % 2:
                    connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\0\0\0\0\0\0\0")
                connection.sendall(request)

    def test_clients_that_hang_up_leave_no_traceback(self):
        for verbose in (False, True):
            with self.subTest(verbose=verbose):
                server = Server(*(["--verbose"] if verbose else []))
                try:
                    self.hang_ups(server, 100)
                    self.assertEqual(1, server.top()[0])
                finally:
                    errors = server.stop()
                self.assertNotIn("Traceback", errors)
                if not verbose:
                    self.assertEqual("", errors)
                else:
                    hung_up = [line for line in errors.splitlines() if "hung up" in line]
                    self.assertLessEqual(len(hung_up), 100)
                    self.assertTrue(all(line.startswith("scoreserver: ") for line in errors.splitlines()))

    def test_connections_that_say_nothing_are_closed(self):
        server = Server()
        openings = (b"", b"GET /?history HTTP/1.1\r\nHost: 127")
        connections = [socket.create_connection(("127.0.0.1", server.port)) for _ in openings]
        # Generous against a loaded machine, and well short of the suite's own time limit.
        deadline = time.monotonic() + 4 * scoreserver.IDLE_SECONDS
        try:
            for connection, opening in zip(connections, openings):
                connection.sendall(opening)
            for connection, opening in zip(connections, openings):
                with self.subTest(opening=opening):
                    connection.settimeout(max(0.1, deadline - time.monotonic()))
                    try:
                        self.assertEqual(b"", connection.recv(4096))
                    except socket.timeout:
                        self.fail("still open %g s after it connected: the idle limit is %g s" % (
                            4 * scoreserver.IDLE_SECONDS, scoreserver.IDLE_SECONDS))
            self.assertEqual(1, server.top()[0])
        finally:
            for connection in connections:
                connection.close()
            self.assertEqual("", server.stop())

    def test_openings_without_a_header_to_come_are_answered(self):
        server = Server()
        try:
            for opening, reply in ((b"GET /?misbehave=none\r\n", b"mode none"), (b"hello there\r\n", b"<!DOCTYPE"),
                                   (b"GET /?q=AAAA HTTP/1.1\r\nHost: x\r\n\r\n", b"HTTP/1.1 200 OK")):
                with self.subTest(opening=opening):
                    with socket.create_connection(("127.0.0.1", server.port)) as connection:
                        connection.sendall(opening)
                        connection.settimeout(120)
                        self.assertTrue(connection.recv(4096).startswith(reply))
        finally:
            self.assertEqual("", server.stop())

    def test_a_burst_of_requests_is_answered_in_full(self):
        """Each request is answered, past the bound of connections held too
        (under 128 files): the rest wait in the listen queue, and none that
        has sent its request is dropped."""
        for count, files in ((600, None), (200, 128)):
            with self.subTest(count=count, files=files):
                server = Server(files=files)
                request = ("GET /?q=%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % wire.encode_request(
                    1, "test", 10003, "int16", [3000], server.key)).encode()
                connections = []
                try:
                    with enough_files(count + 64):
                        for _ in range(count):
                            connections.append(socket.create_connection(("127.0.0.1", server.port)))
                            connections[-1].sendall(request)
                        replies = read_to_end(connections, 120)  # only against a hang
                    self.assertEqual(count, len(replies), "answered before the deadline")
                    statuses = [wire.decode_reply(reply.split(b"\r\n\r\n", 1)[-1], server.key, ROW_SCHEMA)[0]
                                if reply.startswith(b"HTTP/1.1 200 ") else reply[:40] for reply in replies]
                    self.assertEqual([1] * count, statuses)
                    self.assertEqual((1, []), server.submit(10001, 1, "ABC", 10))
                    self.assertEqual(1, len(server.top()[1]))
                finally:
                    for connection in connections:
                        connection.close()
                    self.assertEqual("", server.stop())

    def test_a_fault_in_one_connection_closes_it_alone_in_a_line(self):
        server = Server(command=[sys.executable, "-c", PLANTED_FAULT, SERVER_DIR])
        try:
            for device in (1, 2, 3):
                with socket.create_connection(("127.0.0.1", server.port)) as connection:
                    connection.sendall(b"FAULT / HTTP/1.1\r\n\r\n")
                    self.assertEqual([b""], read_to_end([connection], 120))  # only against a hang
                self.assertEqual((1, []), server.submit(10001, device, "ABC", 10))
            self.assertEqual(3, len(server.top()[1]))
        finally:
            errors = server.stop()
        self.assertEqual(["scoreserver: reading a request failed: RuntimeError: planted fault"] * 3,
                         errors.splitlines())

    def test_at_the_bound_a_whole_request_is_answered_and_nothing_is_read_twice(self):
        """Under 128 files (a bound of 64): 64 connections held past the
        fresh time, the server stopped, a 65th connect queued and the 64
        requests sent. Once it goes on, one select() batch holds the listener
        first, then the 64: the room for the 65th is made by reading the
        oldest and handing it on, not by closing it, and the rest of the
        batch does not read again those handed on."""
        bound = 64
        server = Server(files=128)
        request = ("GET /?q=%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % wire.encode_request(
            1, "test", 10003, "int16", [3000], server.key)).encode()
        connections = []
        try:
            for _ in range(5):
                connections = [socket.create_connection(("127.0.0.1", server.port)) for _ in range(bound)]
                # Listening again with all of them held: the oldest is past the fresh time.
                wait_for(lambda: selector_watches(server.pid) == bound + 1, "64 held and listening")
                os.kill(server.pid, signal.SIGSTOP)
                wait_for(lambda: is_stopped(server.pid), "the server stopped")
                if selector_watches(server.pid) == bound + 1:
                    break
                # The idle limit passed before the stop (a loaded machine): again.
                os.kill(server.pid, signal.SIGCONT)
                for connection in connections:
                    connection.close()
                wait_for(lambda: selector_watches(server.pid) == 1, "the connections closed")
            else:
                self.fail("the server never held 64 connections at the moment it was stopped")
            connections.append(socket.create_connection(("127.0.0.1", server.port)))  # queued
            for connection in connections:
                connection.sendall(request)
            os.kill(server.pid, signal.SIGCONT)
            replies = read_to_end(connections, 120)  # only against a hang
            statuses = [wire.decode_reply(reply.split(b"\r\n\r\n", 1)[-1], server.key, ROW_SCHEMA)[0]
                        if reply.startswith(b"HTTP/1.1 200 ") else reply[:40] for reply in replies]
            self.assertEqual([1] * (bound + 1), statuses, "every request answered, none dropped")
        finally:
            os.kill(server.pid, signal.SIGCONT)
            for connection in connections:
                connection.close()
            self.assertEqual("", server.stop())

    def test_connections_held_past_the_file_limit_do_not_shut_out_a_submit(self):
        server = Server(files=128)
        held = []
        try:
            for _ in range(300):
                held.append(socket.create_connection(("127.0.0.1", server.port)))
            self.assertEqual((1, []), server.submit(10001, 1, "ABC", 10))
            self.assertEqual(1, len(server.top()[1]))
        finally:
            for connection in held:
                connection.close()
            errors = server.stop()
        self.assertNotIn("Traceback", errors)

    def test_a_malformed_control_request_gets_400(self):
        server = Server()
        try:
            for query in ("misbehave=none&count=abc", "misbehave=refuse&count=-1", "misbehave=refuse&count=0",
                          "misbehave=refuse&count=1.5", "misbehave=refuse&count=%C3%A9"):
                with self.subTest(query):
                    with self.assertRaises(urllib.error.HTTPError) as caught:
                        server.get(query)
                    self.assertEqual(400, caught.exception.code)
            self.assertEqual((1, []), server.submit(10001, 1, "ABC", 10))  # no refusal was set
        finally:
            self.assertEqual("", server.stop())


class Bound(unittest.TestCase):
    """Waiting's rules at the bound of connections held, at times the test
    sets: each connection is one end of a socket pair, the test's client
    the other."""

    BOUND = 3
    NOW = 1000.0
    STALE = scoreserver.FRESH_SECONDS + 0.01
    PART = b"GET /?history HTTP/1.1\r\n"
    WHOLE = b"GET /?history HTTP/1.1\r\nHost: x\r\n\r\n"

    def setUp(self):
        self.selector = selectors.DefaultSelector()
        self.addCleanup(self.selector.close)
        self.handed = []

    def waiting(self, connections, answering=0, now=NOW):
        """A Waiting with connections of (age, what it sent, whether the
        server has read it), oldest first; their clients."""
        waiting = scoreserver.Waiting(self.selector, self.BOUND, lambda connection, head: self.handed.append(
            connection))
        waiting.answering = answering
        clients = []
        for age, sent, read in connections:
            ours, theirs = socket.socketpair()
            self.addCleanup(ours.close)
            self.addCleanup(theirs.close)
            waiting.add(ours, now - age)
            theirs.sendall(sent)
            if read:
                waiting.read(ours)
            clients.append(theirs)
        return waiting, list(waiting.heads), clients

    def test_whether_one_may_be_accepted_and_which_goes(self):
        cases = [
            ("below the bound", [(self.STALE, b"", False)], 1, True, 0),
            ("all just accepted, nothing sent: accepting waits", [(0.1, b"", False), (0, b"", False)], 1,
             False, None),
            ("the oldest that has sent part of a head goes at once",
             [(0.2, b"", False), (0.1, self.PART, True), (0, self.PART, True)], 0, True, 1),
            ("the oldest goes once no longer fresh", [(self.STALE, b"", False), (0.1, self.PART, True)], 1,
             True, 0),
            ("all answered by the workers: accepting waits", [], self.BOUND, False, None),
        ]
        for label, connections, answering, may_accept, goes in cases:
            with self.subTest(label):
                waiting, held, _ = self.waiting(connections, answering)
                self.assertEqual(may_accept, waiting.may_accept(self.NOW))
                self.assertIs(None if goes is None else held[goes], waiting.goes_next(self.NOW))

    def test_room_is_made_by_answering_a_whole_request_and_closing_one_without(self):
        waiting, (whole, silent, fresh), clients = self.waiting(
            [(self.STALE, self.WHOLE, False), (self.STALE, b"", False), (0, b"", False)])
        self.assertTrue(waiting.make_room(self.NOW))
        self.assertEqual([whole], self.handed, "handed on to be answered")
        self.assertEqual(b"", clients[1].recv(10), "closed")
        self.assertEqual([False, False, True], [waiting.holds(c) for c in (whole, silent, fresh)])
        self.assertEqual([fresh], [key.fileobj for key in self.selector.get_map().values()],
                         "those let go are read no more")

    def test_room_is_made_only_for_a_connection_there_to_take_it(self):
        server = scoreserver.ScoreServer(argparse.Namespace(
            host="127.0.0.1", port=0, base_url="", control=False, verbose=False))
        self.addCleanup(server.listener.close)
        self.addCleanup(os.close, server.spare)
        server.listener.setblocking(False)
        server.waiting, held, clients = self.waiting([(self.STALE, b"", False)] * self.BOUND, now=time.monotonic())
        self.addCleanup(server.waiting.close_all)
        server.accept()
        self.assertEqual(held, list(server.waiting.heads), "none closed while nobody connects")
        with socket.create_connection(("127.0.0.1", server.port)):
            server.accept()
            self.assertEqual(held[1:], list(server.waiting.heads)[:-1], "the oldest closed for it, and no other")
            self.assertEqual(self.BOUND, len(server.waiting.heads))
            self.assertEqual(b"", clients[0].recv(10))


if __name__ == "__main__":
    unittest.main()
