// The analysis's pure parts under node: the engine's lines read and put
// into the table (whole sets of a search's lines, best first), scores from
// White's view, the "go" of a game, and what the page keeps.
import assert from "node:assert/strict";
import { test } from "node:test";
import { playGo } from "../../page/go.js";
import { createLineTable, parseInfo, tableAdd, tableDepth, tableNewSearch, tableTopDepth } from "../../page/lines.js";
import {
  MateCentipawns,
  barShare,
  engineEval,
  evalCentipawns,
  graphPawns,
  scoreText,
  whiteScore,
} from "../../page/scores.js";
import { createGame, legalMove, mainEnd, mainline, playMove, positionAt } from "../../page/game.js";
import { treeAddSan, treeMainline } from "../../page/tree.js";
import { fenToHash, hashToFen, loadSaved, save } from "../../page/store.js";

test("an info line is read, bounds and mates included", () => {
  const info = parseInfo(
    "info multipv 2 depth 12 seldepth 29 score mate -3 upperbound time 2378 nodes 3527390 nps 1483256 pv b8c6 g1f3",
  );
  assert.deepEqual(info, {
    multipv: 2,
    depth: 12,
    seldepth: 29,
    scoreKind: "mate",
    score: -3,
    bound: "upperbound",
    time: 2378,
    nodes: 3527390,
    nps: 1483256,
    pv: ["b8c6", "g1f3"],
  });
  assert.deepEqual(parseInfo("info depth 13"), { depth: 13 });
  assert.deepEqual(parseInfo("info string depth 5 pv e2e4"), {});
});

const line = (multipv, depth, score, pv, kind = "cp") =>
  parseInfo(`info multipv ${multipv} depth ${depth} score ${kind} ${score} nodes 1 pv ${pv}`);

test("the table shows whole sets of a search's lines, best first, as they deepen", () => {
  const table = createLineTable(3);
  assert.equal(tableAdd(table, line(1, 4, 20, "e2e4 e7e5")), false);
  assert.equal(tableAdd(table, line(2, 4, 30, "d2d4")), false);
  assert.equal(tableAdd(table, line(3, 4, -5, "g1f3")), true);
  assert.deepEqual(
    table.shown.map((l) => [l.pv[0], l.score]),
    [
      ["d2d4", 30],
      ["e2e4", 20],
      ["g1f3", -5],
    ],
  );
  assert.deepEqual([tableDepth(table), tableTopDepth(table), table.sets], [4, 4, 1]);
  // each deeper line takes its number's place: the set shows two depths
  assert.equal(tableAdd(table, line(1, 5, 25, "c2c4")), true);
  assert.deepEqual(
    table.shown.map((l) => [l.pv[0], l.depth]),
    [
      ["d2d4", 4],
      ["c2c4", 5],
      ["g1f3", 4],
    ],
  );
  assert.deepEqual([tableDepth(table), tableTopDepth(table)], [4, 5]);
  // a line whose first move another line shows waits for the next
  assert.equal(tableAdd(table, line(1, 5, 25, "d2d4")), false, "two lines with one first move are no set");
  assert.equal(tableAdd(table, line(2, 5, 15, "e2e4")), true);
  assert.equal(tableAdd(table, line(3, 5, 1, "c2c4", "mate")), true);
  assert.deepEqual(
    table.shown.map((l) => l.pv[0]),
    ["c2c4", "d2d4", "e2e4"],
  );
  assert.equal(tableDepth(table), 5);
  // a new search's lines take over only once they make a set
  tableNewSearch(table);
  assert.equal(tableAdd(table, line(1, 9, 40, "e2e4")), false);
  assert.equal(tableAdd(table, line(3, 9, 30, "d2d4")), false, "line 2 is still missing");
  assert.equal(tableDepth(table), 5);
  // lines beyond what the table wants, or without a move, are not taken
  assert.equal(tableAdd(table, line(4, 9, 40, "b2b3")), false);
  assert.equal(tableAdd(table, parseInfo("info depth 9 score cp 3")), false);

  const one = createLineTable(1);
  assert.equal(tableAdd(one, parseInfo("info depth 1 score cp 3 pv e2e4")), true);
});

test("scores from White's view, the bar and the graph", () => {
  const cases = [
    // turn, kind, score, centipawns for White, text
    ["white", "cp", 35, 35, "+0.35"],
    ["black", "cp", 35, -35, "-0.35"],
    ["black", "cp", -120, 120, "+1.20"],
    ["white", "cp", 0, 0, "0.00"],
    ["white", "mate", 3, MateCentipawns - 3, "#3"],
    ["black", "mate", 2, -(MateCentipawns - 2), "#-2"],
    ["white", "mate", -1, -(MateCentipawns - 1), "#-1"],
    ["black", "mate", -4, MateCentipawns - 4, "#4"],
  ];
  for (const [turn, kind, score, white, text] of cases) {
    assert.equal(whiteScore(turn, kind, score), white, `${turn} ${kind} ${score}`);
    assert.equal(scoreText(turn, kind, score), text);
  }
  assert.equal(barShare(0), 50);
  assert.ok(barShare(300) > 70 && barShare(300) < 80, "three pawns: about three quarters");
  assert.equal(barShare(-300), 100 - barShare(300));
  assert.equal(barShare(MateCentipawns - 5), 100);
  assert.equal(barShare(-(MateCentipawns - 5)), 0);
  assert.deepEqual([5000, -250, null].map(graphPawns), [10, -2.5, null]);
  // a node's evaluation, White's side, and its centipawns
  assert.deepEqual(engineEval("black", "cp", 35, 12), { cp: -35, depth: 12 });
  assert.deepEqual(engineEval("black", "mate", 2), { mate: -2 });
  assert.deepEqual([{ cp: -35 }, { mate: 3 }, { mate: -2 }, null].map(evalCentipawns), [
    -35,
    MateCentipawns - 3,
    -(MateCentipawns - 2),
    null,
  ]);
});

test("the engine's move: its time, its clock and its strength", () => {
  const clock = { white: 61234.4, black: 30000, incrementMs: 2000 };
  const cases = [
    [{ timeMode: "move", movetime: 1.5, strength: "full" }, "go movetime 1500"],
    [{ timeMode: "move", movetime: 0, strength: "full" }, "go movetime 1000"],
    [{ timeMode: "move", movetime: 9999, strength: "3" }, "go movetime 600000 nodes 1500"],
    [{ timeMode: "clock", clock, strength: "1" }, "go wtime 61234 btime 30000 winc 2000 binc 2000 nodes 50"],
  ];
  for (const [settings, go] of cases) assert.equal(playGo(settings), go);
});

test("the page's game, its whole tree and the settings are kept, and a position in the address", () => {
  const storage = new Map();
  const store = { getItem: (k) => storage.get(k) ?? null, setItem: (k, v) => storage.set(k, v) };
  const game = createGame(undefined, "black");
  for (const uci of ["e2e4", "c7c5", "g1f3"])
    playMove(game, legalMove(positionAt(game, mainEnd(game)), uci), "played", mainEnd(game));
  const [e4] = treeMainline(game.tree);
  const e5 = treeAddSan(game.tree, e4, "e5", "entered");
  e5.shapes = [{ brush: "red", orig: "e5" }];
  game.current = e5;
  const page = {
    settings: { mode: "analyse", side: "black" },
    game,
    user: "black",
    control: { mode: "clock", minutes: 3, increment: 2 },
    clock: { white: 1000, black: 2000, running: "white" },
  };
  save(page, store);
  const kept = loadSaved(store);
  assert.deepEqual(
    mainline(kept.game).map((n) => n.san),
    [null, "e4", "c5", "Nf3"],
  );
  assert.equal(kept.game.current.id, e5.id);
  assert.deepEqual(kept.game.current.shapes, e5.shapes);
  assert.equal(kept.game.played, "black");
  assert.deepEqual(kept.clock, { white: 1000, black: 2000 });
  assert.deepEqual(kept.settings, page.settings);

  // the first version's record (a main line) still loads; garbage does not
  storage.set(
    "kavo-ember-page",
    JSON.stringify({
      version: 1,
      settings: { mode: "play" },
      game: { startFen: createGame().tree.startFen, moves: ["d2d4", "d7d5"], played: "white", ply: 1 },
    }),
  );
  const old = loadSaved(store);
  assert.deepEqual(
    mainline(old.game).map((n) => [n.san, n.origin]),
    [
      [null, "imported"],
      ["d4", "played"],
      ["d5", "played"],
    ],
  );
  assert.equal(old.game.current.san, "d4");
  storage.set("kavo-ember-page", JSON.stringify({ version: 2, game: { tree: { startFen: 7 } } }));
  assert.equal(loadSaved(store).game, undefined, "a tree that cannot be read: a fresh game");
  storage.set("kavo-ember-page", JSON.stringify({ version: 99 }));
  assert.equal(loadSaved(store), null);
  storage.set("kavo-ember-page", "{not json");
  assert.equal(loadSaved(store), null);
  assert.equal(loadSaved({ getItem: () => null }), null);

  const fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  assert.equal(fenToHash(fen), "#fen=r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R_w_KQkq_-_2_3");
  assert.equal(hashToFen(fenToHash(fen)), fen);
  assert.equal(hashToFen("#fen=8/8/8/8/8/8/8/K1k5%20w%20-%20-%200%201"), "8/8/8/8/8/8/8/K1k5 w - - 0 1");
  assert.equal(hashToFen("#other"), null);
  assert.equal(hashToFen("#fen=%E0%A4%A"), null);
});
