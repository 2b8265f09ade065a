#!/usr/bin/python3
"""kavo-review run whole: a table of real and broken PGN inputs, the same
bytes from one engine and from several, the resume after an interruption,
engines killed or stopped mid-run, and a stream of games larger than the
memory the program keeps.

Usage: review_cli_test.py KAVO_REVIEW KAVO1 GROUP, GROUP one of Inputs,
Determinism, Resume, Engines, Memory. Every wait is for an event, bounded
by a generous time-out; the budgets are small, for a loaded two-core CI.
"""

import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

from processes import TIMEOUT, children, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")
REVIEW = KAVO1 = None


def data(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


def review(args, stdin=b"", check=None):
    """Runs kavo-review; returns (status, output, error)."""
    run = subprocess.run(
        [REVIEW, "--engine", KAVO1, *args],
        input=stdin,
        capture_output=True,
        timeout=TIMEOUT,
    )
    if check is not None:
        assert run.returncode == check, (run.returncode, run.stderr.decode())
    return run.returncode, run.stdout, run.stderr.decode()


def games_of(text):
    """The games of a text, split after the empty line that follows each
    one's termination marker."""
    parts = re.split(rb"(?:(?<=1-0)|(?<=0-1)|(?<=1/2)|(?<=\*))\n\n", text.strip(b"\n"))
    return [p for p in parts if p.strip()]


def first_games(name, count):
    return b"\n\n".join(games_of(data(name).replace(b"\r", b""))[:count]) + b"\n"


def tag(game, name):
    m = re.search(rb'^\[' + name.encode() + rb' "((?:[^"\\]|\\.)*)"\]$', game, re.M)
    return m.group(1).decode() if m else None


BROKEN = [
    (b'[Event "illegal"]\n\n1. e4 e5 2. Ke3 Nc6 *\n', b"illegal move 2. Ke3"),
    (b'[Event "bad fen"]\n[SetUp "1"]\n[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n\n1. Kd2 *\n',
     b"bad FEN tag: not one king a side"),
    (b'[Event "broken tag\n[Site "x"]\n\n1. e4 *\n', b"broken tag line (the game's line 1)"),
]

REAL = (
    b"\xef\xbb\xbf"
    b'[Event "Quotes \\"inside\\""]\r\n[White "M\xc3\xbcller"]\r\n[Black "\xc5\xa0ahovi\xc4\x87"]\r\n'
    b'[Result "1-0"]\r\n\r\n'
    b"{Opening} 1. e4 {[%clk 0:05:00]} e5 $1 2. Nf3?! (2. f4 exf4 (2... d5) 3. Nf3)\r\n"
    b"2... Nc6 {[%eval 0.31] [%clk 0:04:58]} 3. Bb5 a6 ; a line comment\r\n"
    b"4. Ba4 Nf6 1-0\r\n\r\n"
)


class Inputs(unittest.TestCase):
    def test_table_of_real_and_broken_games(self):
        broken = b"".join(text + b"\n" for text, _ in BROKEN)
        games_pgn = data("games.pgn")
        text = REAL + broken + games_pgn
        status, out, err = review(["--nodes", "2000", "--jobs", "2"], text)
        self.assertEqual(status, 1, err)  # some games not reviewed
        self.assertIn("7 games written (3 not reviewed)", err)
        games = games_of(out)
        self.assertEqual(len(games), 7)
        first = games[0]
        self.assertEqual(tag(first, "Event"), 'Quotes \\"inside\\"')
        self.assertEqual(tag(first, "White"), "M\u00fcller")
        self.assertEqual(tag(first, "Black"), "\u0160ahovi\u0107")
        self.assertEqual(tag(first, "Annotator")[:13], "Kavo Ember KV")
        for name in ("WhiteAccuracy", "BlackAccuracy"):
            self.assertRegex(tag(first, name), r"^\d+\.\d$")
        for name in ("WhiteACPL", "BlackACPL"):
            self.assertRegex(tag(first, name), r"^\d+$")
        self.assertNotIn(b"\r", out)
        self.assertNotIn(b"0.31", first)  # the old evaluation is gone
        self.assertIn(b"{ [%clk 0:04:58] }", first)
        self.assertIn(b"{ Opening } 1. e4", first)
        self.assertIn(b"{ a line comment }", first)
        self.assertIn(b"(2. f4 exf4 (2... d5) 3. Nf3)", first)
        self.assertEqual(first.count(b"[%eval "), 8)
        self.assertTrue(all(len(line) <= 80 for line in out.split(b"\n")))
        for game, (original, why) in zip(games[1:4], BROKEN):
            self.assertIn(b"{ kavo-review: not reviewed: " + why + b" }\n", game)
            # written unchanged
            self.assertEqual(game.replace(b"{ kavo-review: not reviewed: " + why + b" }\n", b""),
                             original.rstrip(b"\n").replace(b"]\n\n1.", b"]\n\n1."))
        self.assertEqual([tag(g, "Event") for g in games[4:]], ["Paris", "London", "Study"])
        self.assertIn(b"23. Be7# 1-0", games[5])  # no evaluation after a mate
        self.assertIn(b'[FEN "8/8/8/4k3/8/8/4PK2/8 w - - 0 1"]', games[6])

    def test_random_movetext_gives_pgn_read_back_whole(self):
        # Fragments of PGN in random order: every game is written (most
        # unchanged), and the output reads back game for game, as a
        # resumed run finds every one of them complete.
        import random

        rng = random.Random(5)
        fragments = ["1.", "e4", "e5", "{", "}", "(", ")", '[Event "x"]', "\n", "\n\n", "Nf3",
                     "O-O", "$1", "*", "1-0", ";", "%", '"', "\\", "Qxh7#", "exd8=Q", "...",
                     "12...", "\r\n", '[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]', "\x00", "\xff"]
        text = "".join(rng.choice(fragments) + " " for _ in range(60000)).encode("latin-1")
        with tempfile.TemporaryDirectory() as scratch:
            source = os.path.join(scratch, "in.pgn")
            target = os.path.join(scratch, "out.pgn")
            with open(source, "wb") as f:
                f.write(text)
            args = ["--nodes", "500", "--jobs", "2", "--output", target, source]
            status, _, err = review(args)
            self.assertIn(status, (0, 1), err)
            written = int(re.search(r"(\d+) games written", err).group(1))
            self.assertGreater(written, 100)
            with open(target, "rb") as f:
                first = f.read()
            status, _, err = review(args + ["--resume"])
            self.assertIn(f"0 games written", err)
            self.assertIn(f"{written} complete before", err)
            with open(target, "rb") as f:
                self.assertEqual(f.read(), first)

    def test_evaluations_only_and_standard_input(self):
        status, out, err = review(["--nodes", "2000", "--jobs", "2", "--evals-only"],
                                  data("games.pgn"))
        self.assertEqual(status, 0, err)
        games = games_of(out)
        self.assertEqual(len(games), 3)
        self.assertNotIn(b"WhiteAccuracy", out)
        self.assertNotIn(b"was best", out)
        self.assertIsNotNone(tag(games[0], "Annotator"))
        # the input's own NAGs stay, none is added
        self.assertEqual(out.count(b"$"), data("games.pgn").count(b"$"))
        self.assertEqual(games[1].count(b"[%eval "), 44)  # 45 moves, the last mates

    def test_bad_command_lines(self):
        for args in (["--nodes", "0"], ["--jobs"], ["--frobnicate"], ["--resume"],
                     ["--nodes", "5", "--depth", "3"], ["/no/such/file.pgn"]):
            status, out, err = review(args)
            self.assertEqual(status, 2, args)
            self.assertIn("kavo-review: ", err)
        with tempfile.TemporaryDirectory() as scratch:
            same = os.path.join(scratch, "games.pgn")
            with open(same, "wb") as f:
                f.write(data("games.pgn"))
            status, _, err = review(["--output", same, same])
            self.assertEqual(status, 2)
            with open(same, "rb") as f:
                self.assertEqual(f.read(), data("games.pgn"))
        run = subprocess.run([REVIEW, "--engine", "/no/such/engine", "--jobs", "2"],
                             input=data("games.pgn"), capture_output=True, timeout=TIMEOUT)
        status, err = run.returncode, run.stderr.decode()
        self.assertEqual(status, 2)
        self.assertIn("cannot start the engine /no/such/engine", err)


class Determinism(unittest.TestCase):
    def test_same_bytes_from_one_engine_and_from_several(self):
        games = data("games.pgn") + first_games("openings-40.pgn", 12)
        args = ["--nodes", "3000"]
        _, one, _ = review(args + ["--jobs", "1"], games, check=0)
        _, many, _ = review(args + ["--jobs", "14"], games, check=0)
        _, again, _ = review(args + ["--jobs", "3"], games, check=0)
        self.assertEqual(one, many)
        self.assertEqual(one, again)
        _, deep1, _ = review(["--depth", "4", "--jobs", "1"], data("games.pgn"), check=0)
        _, deep3, _ = review(["--depth", "4", "--jobs", "3"], data("games.pgn"), check=0)
        self.assertEqual(deep1, deep3)


class Resume(unittest.TestCase):
    def test_interrupted_run_goes_on_after_its_last_complete_game(self):
        games = data("openings-40.pgn")
        args = ["--nodes", "4000", "--jobs", "2"]
        _, reference, _ = review(args, games, check=0)
        with tempfile.TemporaryDirectory() as scratch:
            source = os.path.join(scratch, "in.pgn")
            target = os.path.join(scratch, "out.pgn")
            with open(source, "wb") as f:
                f.write(games)
            run = subprocess.Popen([REVIEW, "--engine", KAVO1, *args, "--output", target, source],
                                   stderr=subprocess.PIPE)
            wait_for(lambda: os.path.exists(target) and os.path.getsize(target) > 0,
                     "the first game written")
            run.send_signal(signal.SIGINT)
            _, err = run.communicate(timeout=TIMEOUT)
            if run.returncode == 0:
                self.skipTest("the run ended before the interruption")
            self.assertEqual(run.returncode, 130, err)
            self.assertIn(b"interrupted: ", err)
            with open(target, "rb") as f:
                partial = f.read()
            self.assertTrue(reference.startswith(partial))
            done = len(games_of(partial))
            self.assertLess(done, 40)
            # A game cut off in the middle of its text is written again.
            with open(target, "ab") as f:
                f.write(reference[len(partial):len(partial) + 100])
            status, out, err = review(args + ["--output", target, "--resume", source])
            self.assertEqual(status, 0, err)
            self.assertIn(f"{done} complete before", err)
            with open(target, "rb") as f:
                self.assertEqual(f.read(), reference)
            # Resumed again: nothing is left to do.
            status, _, err = review(args + ["--output", target, "--resume", source])
            self.assertIn("0 games written", err)
            with open(target, "rb") as f:
                self.assertEqual(f.read(), reference)


class Engines(unittest.TestCase):
    def replaced(self, how):
        """Ends or stops an engine once the first game is written; the
        output must be that of an undisturbed run."""
        games = first_games("openings-40.pgn", 24)
        args = ["--nodes", "4000", "--jobs", "2", "--timeout", "2"]
        _, reference, _ = review(args, games, check=0)
        with tempfile.TemporaryDirectory() as scratch:
            target = os.path.join(scratch, "out.pgn")
            run = subprocess.Popen([REVIEW, "--engine", KAVO1, *args, "--output", target],
                                   stdin=subprocess.PIPE, stderr=subprocess.PIPE)
            run.stdin.write(games)
            run.stdin.close()
            wait_for(lambda: os.path.exists(target) and os.path.getsize(target) > 0,
                     "the first game written")
            engines = children(run.pid)
            self.assertEqual(len(engines), 2)
            os.kill(engines[0], how)
            wait_for(lambda: engines[0] not in children(run.pid) or run.poll() is not None,
                     "the engine replaced")
            err = run.stderr.read().decode()
            self.assertEqual(run.wait(timeout=TIMEOUT), 0, err)
            with open(target, "rb") as f:
                self.assertEqual(f.read(), reference)

    def test_killed_engine_is_replaced(self):
        self.replaced(signal.SIGKILL)

    def test_silent_engine_is_replaced(self):
        self.replaced(signal.SIGSTOP)


class Memory(unittest.TestCase):
    def test_a_stream_larger_than_the_memory_kept(self):
        if os.environ.get("KAVO_REVIEW_SANITIZED"):
            print("skipped: the sanitizers' run-time holds freed memory back")
            return
        # 120 MB of games, one in a thousand with moves, the rest with a
        # long comment and none: the largest process stays far below it.
        comment = b"{" + b"x" * 2000 + b"}"
        game = b'[Event "e"]\n\n' + comment + b" *\n\n"
        moved = b'[Event "m"]\n\n1. e4 e5 *\n\n'
        run = subprocess.Popen([REVIEW, "--engine", KAVO1, "--jobs", "2", "--nodes", "500",
                                "--evals-only"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        import threading

        sizes = []

        def drain():
            total = 0
            while True:
                chunk = run.stdout.read(1 << 20)
                if not chunk:
                    break
                total += len(chunk)
            sizes.append(total)

        reader = threading.Thread(target=drain)
        reader.start()
        games = 0
        for i in range(60000):
            run.stdin.write(moved if i % 1000 == 0 else game)
            games += 1
        run.stdin.close()
        err = run.stderr.read().decode()
        run.wait(timeout=TIMEOUT)
        reader.join()
        self.assertEqual(run.returncode, 0, err)
        self.assertIn(f"{games} games written", err)
        self.assertGreater(sizes[0], 120_000_000)
        largest_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
        self.assertLess(largest_mb, 80, "the largest process's resident memory, MB")


if __name__ == "__main__":
    REVIEW, KAVO1, group = sys.argv[1], sys.argv[2], sys.argv[3]
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(globals()[group])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
