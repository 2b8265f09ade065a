// The review on the move tree: the Opera game of games.pgn reviewed (given
// scores), written as an annotated PGN by the tree's writer, read back, and
// judged again the same from what it carries; a record kept as the main
// line changes; a lichess export's evaluations without a review of its own.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { parsePgn } from "chessops/pgn";
import { pgnText, readGame, readPgn } from "../../page/pgn.js";
import { reviewMoves, reviewSummary } from "../../page/review-result.js";
import { operaResults } from "./opera-review.mjs";
import { newRecord } from "../../page/review-run.js";
import {
  bestInComment,
  carriedRecord,
  evalOfScore,
  lineOfTree,
  recordFromTree,
  scoreOfEval,
  treeAnnotations,
} from "../../page/review-tree.js";

const [opera] = parsePgn(readFileSync(new URL("games.pgn", import.meta.url), "utf8"));
const operaGame = () => readGame(opera);

const verdicts = (moves) => moves.map((m) => [m.judgement, m.comment, m.best?.san ?? null]);

function annotatedPgn(tree, line, results, tags) {
  const moves = reviewMoves(line, results);
  const summary = reviewSummary(line, results, moves);
  const { tags: added, annotate } = treeAnnotations(tree, line, results, moves, summary, "Kavo Ember KV2.10");
  return { moves, summary, text: pgnText(tree, { tags: { ...tags, ...added }, result: "1-0", annotate }) };
}

test("the Opera game written with its review as lichess writes one, read back and judged the same", () => {
  const { tree, tags } = operaGame();
  const line = lineOfTree(tree);
  const results = operaResults(line);
  const { moves, summary, text } = annotatedPgn(tree, line, results, tags);
  const flat = text.replace(/\s+/g, " "); // the lines unwrapped
  assert.match(text, /\[Annotator "Kavo Ember KV2\.10"\]\n\[WhiteAccuracy "\d+\.\d"\]/);
  assert.match(flat, / \{ \[%eval 0\.20\] \} 1\. e4 \{ \[%eval 0\.30\] \} 1\.\.\. e5/, "the start's evaluation");
  // the game's own NAG and comment kept, the review's after them
  assert.match(
    flat,
    / 3\.\.\. Bg4 \$2 \{ A passive defence\. \[%eval 1\.90\] \} \{ Mistake\. exd4 was best\. \} \(3\.\.\. exd4 4\. Qxd4 Nc6\) 4\. dxe5/,
  );
  // the review's $4 in place of the game's own $2
  assert.match(flat, / 9\.\.\. b5 \$4 \{ \[%eval 5\.60\] \} \{ Blunder\. Nbd7 was best\. \}/);
  // the best line the game holds already as a variation is not written twice
  assert.match(
    flat,
    /14\.\.\. Qe6 \$6 \{ \[%eval #6\] \} \{ Checkmate is now unavoidable\. Qb4 was best\. \} \(14\.\.\. Qb4 /,
  );
  assert.equal(flat.match(/\(14\.\.\. Qb4/g).length, 1);
  assert.match(flat, / 17\. Rd8# 1-0 $/, "no evaluation after mate");

  // read back: the review comes from the evaluations and the comments alone
  const read = readPgn(text);
  const readLine = lineOfTree(read.tree);
  const record = recordFromTree(read.tree, readLine, 400000, Boolean(read.tags.WhiteAccuracy));
  assert.ok(record.results.every(Boolean), "every position's score, the start's and the mate's too");
  const again = reviewMoves(readLine, record.results);
  assert.deepEqual(verdicts(again), verdicts(moves));
  assert.deepEqual(record.results[27].line, ["Qb4", "Bxf6", "gxf6", "Qxb4"]);
  assert.deepEqual(reviewSummary(readLine, record.results, again), summary);
  // written again: the comments read back stand in for the review's (the
  // tree keeps a move's comments as one), nothing written twice
  const twice = annotatedPgn(read.tree, readLine, record.results, read.tags).text;
  assert.equal(twice.match(/Mistake\. exd4 was best\./g).length, 1);
  assert.equal(twice.match(/\(3\.\.\. exd4/g).length, 1);
  assert.equal(twice.match(/\[%eval/g).length, text.match(/\[%eval/g).length);
});

test("a lichess export's evaluations: judged by the rules where it holds no review, the start searched later", () => {
  const { tree } = readPgn(
    "1. e4 { [%eval 0.2] [%clk 0:05:00] } 1... e5 { [%eval 0.25] } 2. Qh5 { [%eval -0.4] } " +
      "2... Nc6 { [%eval -0.3] } 3. Bc4 { [%eval -0.35] } 3... Nf6 { [%eval 2.5] } 4. Qxf7# 1-0",
  );
  const line = lineOfTree(tree);
  const record = recordFromTree(tree, line, 20000);
  assert.equal(record.results[0], null, "the start has no evaluation");
  assert.deepEqual(record.results[7].score, { mate: 0, winner: "white" });
  const moves = reviewMoves(line, record.results);
  assert.equal(moves[0], null);
  assert.deepEqual(
    moves.slice(1).map((m) => m.judgement),
    ["none", "inaccuracy", "none", "none", "blunder", "none"],
  );
  assert.equal(moves[5].comment, "Blunder.", "no best move known");
  assert.equal(recordFromTree(readPgn("1. e4 e5 *").tree, lineOfTree(readPgn("1. e4 e5 *").tree), 20000), null);
});

test("a record follows the main line: the positions it shares kept, the others searched again", () => {
  const { tree } = readPgn("1. e4 e5 2. Nf3 Nc6 *");
  const line = lineOfTree(tree);
  const record = newRecord(line, 1000);
  record.results = record.results.map((_, i) => ({ score: { cp: i }, best: null, line: [] }));
  assert.equal(carriedRecord(record, line), record);
  const other = lineOfTree(readPgn("1. e4 e5 2. Bc4 *").tree);
  const carried = carriedRecord(record, other);
  assert.deepEqual(
    carried.results.map((r) => r?.score.cp ?? null),
    [0, 1, 2, null],
  );
  assert.deepEqual(carried.moves, ["e2e4", "e7e5", "f1c4"]);
  assert.equal(carried.budget, 1000);
  assert.deepEqual(record.results.length, 5, "the record itself unchanged");
  const longer = lineOfTree(readPgn("1. e4 e5 2. Nf3 Nc6 3. Bb5 *").tree);
  assert.deepEqual(
    carriedRecord(record, longer).results.map((r) => r?.score.cp ?? null),
    [0, 1, 2, 3, 4, null],
  );
  assert.equal(carriedRecord(record, lineOfTree(readPgn('[FEN "8/8/8/4k3/8/8/4PK2/8 w - - 0 1"]\n\n*').tree)), null);
});

test("scores as nodes hold them, and a review's comment read", () => {
  for (const [ev, score] of [
    [{ cp: -35 }, { cp: -35 }],
    [{ mate: 3 }, { mate: 3, winner: "white" }],
    [{ mate: -2 }, { mate: 2, winner: "black" }],
  ]) {
    assert.deepEqual(scoreOfEval(ev), score);
    assert.deepEqual(evalOfScore(score), ev);
  }
  assert.equal(evalOfScore({ mate: 0, winner: "white" }), null);
  assert.equal(scoreOfEval({ mate: 0 }), null);
  assert.equal(scoreOfEval(null), null);
  assert.equal(bestInComment("(0.30 → 1.52) Mistake. Nf3 was best."), "Nf3");
  assert.equal(bestInComment("Lost forced checkmate sequence. Qxf7+ was best. A pity."), "Qxf7+");
  assert.equal(bestInComment("Nf3 was best, said the coach."), null);
});
