// The review's rules under node, on the table of cases that the native
// review reads too: each move case (scores before and after, mates both
// ways, only, book and best moves) and each whole game; then the mistakes
// stepped through.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import {
  evalText,
  gameSummary,
  judgeMove,
  judgeMoves,
  judgementComment,
  mistakePly,
  parseScore,
  scoreText,
} from "../../page/review-rules.js";

const table = readFileSync(new URL("../../../tests/data/review-cases.txt", import.meta.url), "utf8")
  .split("\n")
  .filter((line) => line.trim() && !line.startsWith("#"))
  .map((line) => line.trim().split(/\s+/));
const side = (letter) => (letter === "w" ? "white" : "black");
const score = (text) => {
  const parsed = parseScore(text);
  assert.ok(parsed, `score ${text}`);
  return parsed;
};
const near = (actual, expected, what) =>
  assert.ok(Math.abs(actual - expected) <= 0.05, `${what}: ${actual.toFixed(3)}, not ${expected}`);

test("every move case of the table", () => {
  const rows = table.filter((row) => row[0] === "move");
  assert.ok(rows.length >= 20);
  for (const [, name, mover, before, after, flags, judgement, mate, accuracy, loss] of rows) {
    const facts = Object.fromEntries(flags === "-" ? [] : flags.split(",").map((flag) => [flag, true]));
    const got = judgeMove({ mover: side(mover), before: score(before), after: score(after), ...facts });
    assert.equal(got.judgement, judgement, name);
    assert.equal(got.mate, mate === "-" ? null : mate, name);
    near(got.accuracy, Number(accuracy), `${name} accuracy`);
    assert.equal(got.loss, Number(loss), name);
  }
});

test("every game of the table", () => {
  const rows = table.filter((row) => row[0] === "game");
  assert.ok(rows.length >= 5);
  for (const row of rows) {
    const [name, start] = row.slice(1, 3);
    const split = row.indexOf("=");
    const scores = row.slice(3, split).map(score);
    const [whiteAccuracy, blackAccuracy, whiteLoss, blackLoss] = row.slice(split + 1);
    const summary = gameSummary(side(start), scores, judgeMoves(side(start), scores));
    for (const [who, accuracy, loss] of [
      ["white", whiteAccuracy, whiteLoss],
      ["black", blackAccuracy, blackLoss],
    ]) {
      if (accuracy === "-") {
        assert.equal(summary[who], null, `${name} ${who}`);
        continue;
      }
      near(summary[who].accuracy, Number(accuracy), `${name} ${who} accuracy`);
      assert.equal(summary[who].loss, Number(loss), `${name} ${who} loss`);
    }
  }
});

test("scores read and written in the table's and the PGN's forms", () => {
  for (const text of ["cp:20", "cp:-1500", "#3", "#-3", "#+0", "#-0"]) assert.equal(scoreText(parseScore(text)), text);
  const evals = [
    ["0.17", "0.17"],
    ["-1.5", "-1.50"],
    ["-0.00", "0.00"],
    ["#-3", "#-3"],
    ["#12", "#12"],
  ];
  for (const [text, written] of evals) assert.equal(evalText(parseScore(text)), written);
  for (const bad of ["", "cp:", "#", "1.2.3", "mate 3", "#x"]) assert.equal(parseScore(bad), null, bad);
});

test("a judged move's comment names its judgement, or the mate, and the best move", () => {
  assert.equal(judgementComment("mistake", null, "Nf3"), "Mistake. Nf3 was best.");
  assert.equal(judgementComment("blunder", "created", "Kg1"), "Checkmate is now unavoidable. Kg1 was best.");
  assert.equal(judgementComment("inaccuracy", "lost", "Qh7+"), "Lost forced checkmate sequence. Qh7+ was best.");
  assert.equal(judgementComment("none", null, "Nf3"), null);
  assert.equal(judgementComment("book", null, "Nf3"), null);
});

test("the mistakes stepped through, of either side or of one", () => {
  // Black: an inaccuracy (ply 2), a blunder (ply 6); White: a mistake
  // (ply 3); a book move, a move not judged yet and moves not judged between.
  const judgements = [
    ["white", "none"],
    ["black", "inaccuracy"],
    ["white", "mistake"],
    ["black", "book"],
    null,
    ["black", "blunder"],
    ["white", "none"],
  ].map((j) => j && { mover: j[0], judgement: j[1] });
  const walk = (ply, step, options) => {
    const plies = [];
    for (
      let at = mistakePly(judgements, ply, step, options);
      at !== null;
      at = mistakePly(judgements, at, step, options)
    )
      plies.push(at);
    return plies;
  };
  assert.deepEqual(walk(0, 1), [2, 3, 6]);
  assert.deepEqual(walk(7, -1), [6, 3, 2]);
  assert.deepEqual(walk(3, 1), [6]);
  assert.deepEqual(walk(3, -1), [2]);
  assert.deepEqual(walk(0, 1, { side: "white" }), [3]);
  assert.deepEqual(walk(7, -1, { side: "black" }), [6, 2]);
  assert.deepEqual(walk(0, 1, { grades: ["blunder"] }), [6]);
  assert.equal(mistakePly([], 0, 1), null);
});
