// The review's engine driver under node: the real WebAssembly kavo1 on a
// short game (from the build folder, KAVO_WEB or build-web/), and a fake
// engine for a cancel and the resume after it, engines that end mid-review,
// and an engine that cannot be had.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { Chess } from "chessops/chess";
import { parseFen } from "chessops/fen";
import { makeSquare, parseUci } from "chessops/util";
import { webBuild } from "../browser.mjs";
import { reviewLine } from "../../page/review-line.js";
import { reviewMoves } from "../../page/review-result.js";
import { RestartLimit, recordFits, recordFromEvals, startReview } from "../../page/review-run.js";

const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Fool's mate: 2. g4 lets a mate in one in; the last position is mate.
const foolsMate = reviewLine(Start, ["f2f3", "e7e5", "g2g4", "d8h4"]);
const game = reviewLine(Start, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6".split(" "));

// An engine that answers at once: each position a score of 15 for the side
// to move and its first legal move. endAt: the searches (counted from 1)
// at which it ends instead; holdAt: the search it answers only on "stop".
class FakeEngine {
  sent = [];
  searches = 0;
  #listeners = new Set();
  #endListeners = new Set();
  #position = null; // the last "position" command's arguments
  #ended = false;
  #held = false;
  constructor({ endAt = [], holdAt = null } = {}) {
    Object.assign(this, { endAt, holdAt });
  }
  addMessageListener = (fn) => this.#listeners.add(fn);
  removeMessageListener = (fn) => this.#listeners.delete(fn);
  addEndListener = (fn) => this.#endListeners.add(fn);
  removeEndListener = (fn) => this.#endListeners.delete(fn);
  #say(...lines) {
    setImmediate(() => lines.forEach((line) => this.#listeners.forEach((fn) => fn(line))));
  }
  #answer() {
    const [, fen, moves] = this.#position.match(/^fen (.+?)(?: moves (.+))?$/);
    const pos = Chess.fromSetup(parseFen(fen).unwrap()).unwrap();
    for (const uci of moves?.split(" ") ?? []) pos.play(parseUci(uci));
    const [from, dests] = [...pos.allDests()].find(([, d]) => d.nonEmpty());
    const move = makeSquare(from) + makeSquare(dests.first());
    this.#say(`info depth 1 seldepth 1 score cp 15 time 1 nodes 10 pv ${move}`, `bestmove ${move}`);
  }
  postMessage(line) {
    if (this.#ended) return;
    this.sent.push(line);
    if (line === "uci") this.#say("id name Fake 1.0", "uciok");
    else if (line === "isready") this.#say("readyok");
    else if (line.startsWith("position ")) this.#position = line.slice(9);
    else if (line === "stop" && this.#held) this.#answer();
    else if (line.startsWith("go ")) this.#go();
  }
  #go() {
    this.searches++;
    if (this.endAt.includes(this.searches)) {
      this.#ended = true;
      setImmediate(() => this.#endListeners.forEach((fn) => fn(new Error("kavo1 aborted: Aborted()"))));
    } else if (this.searches === this.holdAt) {
      this.#held = true;
      this.onHeld?.();
    } else this.#answer();
  }
  positions = () => this.sent.filter((l) => l.startsWith("position ")).map((l) => l.slice(9));
}

const kavo1 = join(webBuild, "kavo1.js");
test(
  "kavo1 reviews a short game the same whole and resumed",
  { skip: !existsSync(kavo1) && `no ${kavo1}` },
  async () => {
    const { startEngine } = await import(join(webBuild, "kavo-node.mjs"));
    const engines = [];
    const engine = async () => engines[engines.push(await startEngine("kavo1")) - 1];
    try {
      const whole = await startReview({ line: foolsMate, engine, budget: 20000 }).done;
      assert.equal(whole.status, "done");
      const { results } = whole.record;
      assert.match(whole.record.engine, /^Kavo Ember KV/);
      assert.deepEqual(results[3].score, { mate: 1, winner: "black" });
      assert.deepEqual(results[3].best, { uci: "d8h4", san: "Qh4#" });
      assert.deepEqual(results[4], { score: { mate: 0, winner: "black" }, best: null, line: [] });
      const moves = reviewMoves(foolsMate, results);
      assert.equal(moves[2].judgement, "blunder");
      assert.equal(moves[2].mate, "created");
      assert.equal(moves[2].comment, `Checkmate is now unavoidable. ${results[2].best.san} was best.`);
      assert.equal(moves[3].judgement, "none");
      // the record kept as text, two positions forgotten: the same results
      const kept = JSON.parse(JSON.stringify(whole.record));
      kept.results[1] = kept.results[2] = null;
      // on the same engine, which searched other positions since
      const resumed = await startReview({ line: foolsMate, engine: () => engines[0], budget: 20000, record: kept })
        .done;
      assert.deepEqual(resumed.record.results, results);
    } finally {
      engines.forEach((e) => e.terminate());
    }
  },
);

test("a review cancelled keeps what was done and resumes from it", async () => {
  const held = new FakeEngine({ holdAt: 3 });
  const progress = [];
  let review = null;
  held.onHeld = () => review.cancel();
  review = startReview({ line: game, engine: () => held, budget: 1000, onProgress: (p) => progress.push(p) });
  const cancelled = await review.done;
  assert.equal(cancelled.status, "cancelled");
  assert.equal(held.sent.at(-1), "stop");
  assert.deepEqual(
    cancelled.record.results.map((r) => Boolean(r)),
    [true, true, false, false, false, false, false],
  );
  assert.deepEqual(
    progress.map((p) => [p.ply, p.done, p.total]),
    [
      [0, 0, 7],
      [1, 1, 7],
      [2, 2, 7],
    ],
  );
  assert.equal(progress[0].secondsLeft, null);
  assert.ok(progress[2].secondsLeft >= 0);

  const fresh = new FakeEngine();
  const record = JSON.parse(JSON.stringify(cancelled.record));
  const done = await startReview({ line: game, engine: () => fresh, budget: 1000, record }).done;
  assert.equal(done.status, "done");
  assert.deepEqual(
    fresh.positions(),
    game.positions.slice(2).map((p) => p.command),
  );
  assert.ok(fresh.sent.includes("go nodes 1000") && fresh.sent.includes("setoption name OwnBook value false"));
  assert.equal(done.record.results.filter(Boolean).length, 7);
  assert.deepEqual([done.record.results[2].score, done.record.results[3].score], [{ cp: 15 }, { cp: -15 }]);

  // a record spoiled in storage is none; another budget is another review
  assert.equal(recordFits(done.record, game, 1000), true);
  for (const spoil of [(r) => (r.results[3] = { score: { cp: "x" } }), (r) => r.results.pop(), (r) => r.moves.pop()]) {
    const spoiled = JSON.parse(JSON.stringify(done.record));
    spoil(spoiled);
    assert.equal(recordFits(spoiled, game, 1000), false, String(spoil));
  }
  const other = new FakeEngine();
  await startReview({ line: game, engine: () => other, budget: 2000, record: done.record }).done;
  assert.equal(other.searches, 7);
});

test("an engine that ends is replaced and the review goes on where it was", async () => {
  const engines = [new FakeEngine({ endAt: [3] }), new FakeEngine({ endAt: [1] }), new FakeEngine()];
  const given = [...engines];
  const done = await startReview({ line: game, engine: () => given.shift() }).done;
  assert.equal(done.status, "done");
  assert.equal(given.length, 0);
  assert.deepEqual(engines[1].positions(), [game.positions[2].command]);
  assert.deepEqual(
    engines[2].positions(),
    game.positions.slice(2).map((p) => p.command),
  );
  assert.equal(done.record.results.filter(Boolean).length, 7);
});

test("a position that ends every engine, or no engine at all, fails the review and keeps the rest", async () => {
  let started = 0;
  const failing = () => new FakeEngine({ endAt: started++ === 0 ? [2] : [1] });
  const failed = await startReview({ line: game, engine: failing }).done;
  assert.equal(failed.status, "failed");
  assert.match(failed.error, /ended 4 times: kavo1 aborted/);
  assert.equal(started, RestartLimit + 1);
  assert.deepEqual(
    failed.record.results.map((r) => Boolean(r)),
    [true, false, false, false, false, false, false],
  );

  const none = await startReview({
    line: game,
    engine: async () => {
      throw new Error("kavo2 needs SharedArrayBuffer");
    },
  }).done;
  assert.equal(none.status, "failed");
  assert.equal(none.error, "no engine: kavo2 needs SharedArrayBuffer");
});

test("a game whose PGN carries evaluations is searched only where it has none", async () => {
  const evals = ["0.30", "#-4", null, "nonsense", { cp: -40 }, { mate: 2, winner: "white" }];
  const record = recordFromEvals(game, evals, 1000);
  const engine = new FakeEngine();
  const done = await startReview({ line: game, engine: () => engine, budget: 1000, record }).done;
  assert.equal(done.status, "done");
  assert.deepEqual(
    engine.positions(),
    [0, 3, 4].map((i) => game.positions[i].command),
  );
  assert.deepEqual(
    done.record.results.map((r) => r.score),
    [
      { cp: 15 },
      { cp: 30 },
      { mate: 4, winner: "black" },
      { cp: -15 },
      { cp: 15 },
      { cp: -40 },
      { mate: 2, winner: "white" },
    ],
  );
  // a mate at the end is scored at once, as a search of the line would
  const mated = recordFromEvals(foolsMate, ["-0.2", "0.1", "#-1"]);
  assert.deepEqual(mated.results[4], { score: { mate: 0, winner: "black" }, best: null, line: [] });
  assert.equal(mated.results[0], null);
});
