#!/usr/bin/env python3
"""Plays whole games between two UCI engines on a running clock.

Every move is checked for legality with kavo-tool, every search is timed
against the clock (a time loss ends the game), and with --ponder both engines
ponder on the move they expect. A game ends when the side to move has no legal
move, at the fifty-move rule, at a threefold repetition, or by adjudication.

    tools/match.py build/kavo2 build/kavo1 --games 4 --base 3000 --inc 50 --ponder
"""

import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


class Engine:
    def __init__(self, command, ponder):
        self.name = command
        self.recent = []  # the last lines exchanged, shown when something goes wrong
        self.process = subprocess.Popen(
            [command], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")
        if ponder:
            self.send("setoption name Ponder value true")
        self.send("isready")
        self.wait("readyok")
        self.pondering = None  # the position text it ponders on

    def note(self, line):
        self.recent = self.recent[-400:] + [line]

    def send(self, line):
        self.note("> " + line)
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def wait(self, prefix, limit=120.0):
        start = time.monotonic()
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("%s ended unexpectedly:\n%s" % (self.name, self.transcript()))
            self.note("< " + line.rstrip())
            if line.startswith(prefix):
                return line.split()
            if time.monotonic() - start > limit:
                raise RuntimeError("%s: no %s after %.0f s:\n%s"
                                   % (self.name, prefix, limit, self.transcript()))

    def transcript(self):
        sent = [line for line in self.recent if line.startswith(">")][-6:]
        return "\n".join(sent + ["..."] + self.recent[-8:])

    def quit(self):
        self.send("quit")
        try:
            code = self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise RuntimeError("%s did not quit" % self.name)
        if code != 0:
            raise RuntimeError("%s exited with %d" % (self.name, code))


def tool_lines(tool, subcommand, position):
    out = subprocess.run([tool, subcommand, "1", position] if subcommand == "divide"
                         else [tool, subcommand, position],
                         capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def legal_moves(tool, position):
    return [line.split()[0] for line in tool_lines(tool, "divide", position)
            if not line.startswith("nodes")]


def position_state(tool, position):
    fields = dict(line.split(" ", 1) for line in tool_lines(tool, "show", position)
                  if line.startswith(("key ", "halfmove_clock ")))
    return fields["key"], int(fields["halfmove_clock"])


def go_line(clock, inc, prefix="go"):
    return "%s wtime %d btime %d winc %d binc %d" % (prefix, clock[0], clock[1], inc, inc)


def play_game(engines, tool, base, inc, ponder, max_plies):
    """Returns (result text, plies). engines[0] plays White."""
    try:
        return play_moves(engines, tool, base, inc, ponder, max_plies)
    finally:
        for engine in engines:  # a ponder search still running ends with the game
            if engine.pondering is not None:
                engine.send("stop")
                engine.wait("bestmove")
                engine.pondering = None


def play_moves(engines, tool, base, inc, ponder, max_plies):
    moves = []
    clock = [base, base]
    keys = {}
    for engine in engines:
        engine.send("ucinewgame")
        engine.pondering = None
    while True:
        position = "startpos" + (" moves " + " ".join(moves) if moves else "")
        legal = legal_moves(tool, position)
        key, halfmove = position_state(tool, position)
        keys[key] = keys.get(key, 0) + 1
        if not legal:
            return "no legal move for %s" % ("white" if len(moves) % 2 == 0 else "black"), len(moves)
        if halfmove >= 100:
            return "draw by the fifty-move rule", len(moves)
        if keys[key] >= 3:
            return "draw by repetition", len(moves)
        if len(moves) >= max_plies:
            return "adjudicated after %d plies" % max_plies, len(moves)

        side = len(moves) % 2
        engine = engines[side]
        if engine.pondering is not None:
            if engine.pondering == position:
                start = time.monotonic()
                engine.send("ponderhit")
            else:
                engine.send("stop")
                engine.wait("bestmove")
                engine.pondering = None
        if engine.pondering is None:
            engine.send("position " + position)
            start = time.monotonic()
            engine.send(go_line(clock, inc))
        answer = engine.wait("bestmove", limit=clock[side] / 1000.0 + 10.0)
        used = (time.monotonic() - start) * 1000.0
        engine.pondering = None
        clock[side] -= used
        if clock[side] < 0:
            return "%s lost on time (%.0f ms over)" % (engine.name, -clock[side]), len(moves)
        clock[side] += inc
        move = answer[1]
        if move not in legal:
            return "ILLEGAL move %s by %s after: %s" % (move, engine.name, position), len(moves)
        moves.append(move)
        if ponder and len(answer) >= 4 and answer[2] == "ponder":
            expected = "startpos moves " + " ".join(moves + [answer[3]])
            engine.send("position " + expected)
            engine.send(go_line(clock, inc, "go ponder"))
            engine.pondering = expected


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--base", type=int, default=3000, help="milliseconds per game")
    parser.add_argument("--inc", type=int, default=50, help="milliseconds per move")
    parser.add_argument("--ponder", action="store_true")
    parser.add_argument("--max-plies", type=int, default=200)
    parser.add_argument("--tool", default=None, help="kavo-tool (default: beside the first)")
    args = parser.parse_args()
    tool = args.tool or os.path.join(os.path.dirname(os.path.abspath(args.first)), "kavo-tool")

    engines = [Engine(args.first, args.ponder), Engine(args.second, args.ponder)]
    failures = 0
    for game in range(args.games):
        order = engines if game % 2 == 0 else engines[::-1]
        result, plies = play_game(order, tool, args.base, args.inc, args.ponder, args.max_plies)
        print("game %d: %s (white) v %s (black): %s, %d plies"
              % (game + 1, order[0].name, order[1].name, result, plies))
        sys.stdout.flush()
        if "ILLEGAL" in result or "on time" in result:
            failures += 1
    for engine in engines:
        engine.quit()
    print("%d games, %d with an illegal move or a time loss" % (args.games, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
