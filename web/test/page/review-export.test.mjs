// The review of the Opera game of games.pgn with given scores: the line
// read, each move's verdict, the summary, and what the annotated PGN adds,
// written as the tree's writer will write it and read back by chessops's
// PGN reader (another tool): NAGs, [%eval], the comments, the variations.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { parseComment, parsePgn, startingPosition } from "chessops/pgn";
import { makeFen } from "chessops/fen";
import { parseSan } from "chessops/san";
import { makeUci } from "chessops/util";
import { exportAdditions } from "../../page/review-export.js";
import { reviewLine, variationText } from "../../page/review-line.js";
import { reviewMoves, reviewSummary } from "../../page/review-result.js";
import { operaResults } from "./opera-review.mjs";

const [opera] = parsePgn(readFileSync(new URL("games.pgn", import.meta.url), "utf8"));
const pos = startingPosition(opera.headers).unwrap();
const startFen = makeFen(pos.toSetup());
const ucis = [...opera.moves.mainline()].map(({ san }) => {
  const move = parseSan(pos, san);
  pos.play(move);
  return makeUci(move);
});
const line = reviewLine(startFen, ucis);

const results = operaResults(line);

// The movetext as a writer lays out the additions, numbered again after
// a comment or a variation.
function annotated(additions) {
  const words = [];
  let after = true;
  line.moves.forEach((move, i) => {
    if (move.number.endsWith("...") ? after : true) words.push(move.number);
    words.push(move.san);
    const { nags, eval: score, comment, variation } = additions.moves[i];
    words.push(...nags.map((nag) => `$${nag}`));
    if (score) words.push(`{ [%eval ${score}] }`);
    if (comment) words.push(`{ ${comment} }`);
    if (variation.length) words.push(`(${variationText(line.positions[i].fen, variation)})`);
    after = Boolean(score || comment || variation.length);
  });
  const tags = Object.entries(additions.tags).map(([name, value]) => `[${name} "${value}"]`);
  return `${tags.join("\n")}\n\n${words.join(" ")} 1-0\n`;
}

test("the Opera game's verdicts, summary and annotated PGN", () => {
  assert.equal(line.moves.length, 33);
  assert.equal(line.positions.at(-1).end, "checkmate");
  const moves = reviewMoves(line, results, [true, true]);
  const judged = moves.filter((m) => m.comment).map((m) => [m.ply, `${m.number} ${m.san}`, m.judgement, m.comment]);
  assert.deepEqual(judged, [
    [6, "3... Bg4", "mistake", "Mistake. exd4 was best."],
    [13, "7. Qb3", "inaccuracy", "Inaccuracy. O-O was best."],
    [18, "9... b5", "blunder", "Blunder. Nbd7 was best."],
    [28, "14... Qe6", "inaccuracy", "Checkmate is now unavoidable. Qb4 was best."],
  ]);
  assert.deepEqual(
    moves.slice(0, 3).map((m) => m.judgement),
    ["book", "book", "none"],
  );

  const summary = reviewSummary(line, results, moves);
  assert.deepEqual(
    [summary.white.inaccuracy, summary.white.mistake, summary.white.blunder, summary.white.loss],
    [1, 0, 0, 6],
  );
  assert.deepEqual(
    [summary.black.inaccuracy, summary.black.mistake, summary.black.blunder, summary.black.loss],
    [1, 1, 1, 58],
  );
  assert.ok(summary.white.accuracy > summary.black.accuracy);
  assert.equal(reviewSummary(line, results.slice(0, 20), moves), null);

  const additions = exportAdditions(line, results, moves, summary, "Kavo Ember KV2.10");
  assert.deepEqual(Object.keys(additions.tags), [
    "Annotator",
    "WhiteAccuracy",
    "BlackAccuracy",
    "WhiteACPL",
    "BlackACPL",
  ]);
  assert.match(additions.tags.WhiteAccuracy, /^\d+\.\d$/);
  assert.equal(additions.tags.BlackACPL, "58");
  const text = annotated(additions);
  assert.match(
    text,
    / 3\. d4 \{ \[%eval 0\.60\] \} 3\.\.\. Bg4 \$2 \{ \[%eval 1\.90\] \} \{ Mistake\. exd4 was best\. \}/,
  );
  assert.match(text, /\(3\.\.\. exd4 4\. Qxd4 Nc6\) 4\. dxe5/);
  assert.match(text, /\(14\.\.\. Qb4 15\. Bxf6 gxf6 16\. Qxb4\) 15\. Bxd7\+/);
  assert.match(text, / 17\. Rd8# 1-0/);

  // read back by another tool: the same moves, NAGs, evaluations, comments
  const [read] = parsePgn(text);
  assert.equal(read.headers.get("Annotator"), "Kavo Ember KV2.10");
  const nodes = [...read.moves.mainline()];
  assert.deepEqual(
    nodes.map((n) => n.san),
    line.moves.map((m) => m.san),
  );
  const evals = nodes.map((n) => {
    const found = n.comments?.map(parseComment).find((c) => c.evaluation)?.evaluation;
    return found ? (found.pawns ?? `#${found.mate}`) : null;
  });
  assert.deepEqual([evals[0], evals[5], evals[12], evals[27], evals[32]], [0.3, 1.9, 1.6, "#6", null]);
  assert.deepEqual(nodes[17].nags, [4]);
  assert.ok(nodes[17].comments.includes("Blunder. Nbd7 was best."));
  let node = read.moves;
  for (let i = 0; i < 17; i++) node = node.children[0];
  assert.deepEqual(
    [node.children[1].data, ...node.children[1].mainline()].map((n) => n.san),
    ["Nbd7", "O-O-O", "h6"],
  );
});
