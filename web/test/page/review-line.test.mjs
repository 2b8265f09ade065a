// A game's main line as the review reads it: castling in either form, the
// only legal move, the ends that are scored without a search, a move that
// cannot be played, and an engine's line in standard notation.
import assert from "node:assert/strict";
import { test } from "node:test";
import { lineMoves, reviewLine, variationText } from "../../page/review-line.js";

test("a line's moves and positions, and where it ends", () => {
  const castle = reviewLine("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ["e1h1", "e8c8"]);
  assert.deepEqual(
    castle.moves.map((m) => [m.uci, m.san, m.number]),
    [
      ["e1g1", "O-O", "1."],
      ["e8c8", "O-O-O", "1..."],
    ],
  );
  // the rook checks and the knight holds g2: Kh2 is the only move
  const only = reviewLine("k7/8/8/8/5n2/8/8/r6K w - - 0 1", ["h1h2", "a8b8"]);
  assert.deepEqual(
    only.moves.map((m) => m.only),
    [true, false],
  );
  const ends = [
    ["k7/8/1Q6/8/8/8/8/K7 w - - 0 1", "b6c7", "stalemate"],
    ["k7/8/8/8/8/8/1n6/KB6 w - - 0 1", "a1b2", "draw"],
    ["k7/8/8/8/8/8/8/K6R w - - 99 80", "h1h2", null],
    ["k7/8/8/8/8/8/5PPP/R5K1 b - - 0 1", "a8b8", null],
    ["6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "checkmate"],
  ];
  for (const [fen, move, end] of ends) assert.equal(reviewLine(fen, [move]).positions[1].end, end, fen);
  // A repetition or the fifty-move rule ends nothing: the engine is given
  // the moves since the last capture or pawn move and scores them itself.
  const repeated = reviewLine("k7/8/8/8/8/8/P7/K6R w - - 0 1", "a2a3 a8b8 h1h2 b8a8 h2h1".split(" "));
  assert.deepEqual(
    repeated.positions.map((p) => p.end),
    [null, null, null, null, null, null],
  );
  assert.deepEqual(
    repeated.positions.map((p) => p.command),
    [
      "fen k7/8/8/8/8/8/P7/K6R w - - 0 1",
      "fen k7/8/8/8/8/P7/8/K6R b - - 0 1",
      "fen k7/8/8/8/8/P7/8/K6R b - - 0 1 moves a8b8",
      "fen k7/8/8/8/8/P7/8/K6R b - - 0 1 moves a8b8 h1h2",
      "fen k7/8/8/8/8/P7/8/K6R b - - 0 1 moves a8b8 h1h2 b8a8",
      "fen k7/8/8/8/8/P7/8/K6R b - - 0 1 moves a8b8 h1h2 b8a8 h2h1",
    ],
  );
});

test("a move that cannot be played ends the line; a FEN that is no position gives none", () => {
  const line = reviewLine("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ["e2e4", "e7e6", "e4e6", "x"]);
  assert.equal(line.moves.length, 2);
  assert.equal(line.positions.length, 3);
  assert.equal(line.error, "Move 2. e4e6 cannot be played: the line ends before it.");
  for (const fen of ["", "nonsense", "8/8/8/8/8/8/8/8 w - - 0 1"]) assert.equal(reviewLine(fen, []), null, fen);
  assert.equal(reviewLine("k7/8/8/8/8/8/8/K7 w - - 0 1", null).moves.length, 0);
});

test("an engine's line in standard notation, numbered as a variation", () => {
  const fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  const moves = lineMoves(fen, ["f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "zz", "d2d4"]);
  assert.deepEqual(
    moves.map((m) => m.san),
    ["Bb5", "a6", "Ba4", "Nf6", "O-O"],
  );
  assert.equal(lineMoves(fen, ["e1g1"]).length, 0);
  assert.equal(variationText(fen, ["Bb5", "a6", "Ba4"]), "3. Bb5 a6 4. Ba4");
  const black = "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3";
  assert.equal(variationText(black, ["a6", "Ba4", "Nf6"]), "3... a6 4. Ba4 Nf6");
});
