// The board editor's rules under node: the castling rights and en-passant
// squares a set-up allows, its FEN, and each position the engine rejects
// named before it sees it (from the editor and from a FEN typed in).
import assert from "node:assert/strict";
import { test } from "node:test";
import { castlingChoices, editorFen, editorFromFen, editorProblem, epChoices } from "../../page/editor.js";
import { readFen } from "../../page/rules.js";

test("the rights and squares the pieces allow, and the FEN set up", () => {
  const cases = [
    // FEN as the editor opens it, castling allowed, en-passant squares, FEN made
    [
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "KQkq",
      [],
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    ],
    // the f-pawn's double step can be taken by e5xf6; d5 could have come
    // from d7 too, beside the same pawn
    [
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "KQkq",
      ["d6", "f6"],
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
    ],
    // a king or rook away drops its rights, whatever was asked
    ["r3k3/8/8/8/4Pp2/8/8/4K2R b KQkq e3 0 1", "Kq", ["e3"], "r3k3/8/8/8/4Pp2/8/8/4K2R b Kq e3 0 1"],
    // no pawn beside: no en-passant square, even when asked for
    ["4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", "", [], "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1"],
  ];
  for (const [fen, castling, squares, made] of cases) {
    const state = editorFromFen(fen);
    assert.equal(castlingChoices(state).join(""), castling, fen);
    assert.deepEqual(epChoices(state), squares, fen);
    assert.equal(editorFen(state), made);
    assert.equal(editorProblem(state), "");
  }
});

test("a position the engine rejects is named, set up or typed in", () => {
  const cases = [
    ["8/8/8/8/8/8/8/8 w - - 0 1", "White has no king: one is needed."],
    ["k7/8/8/8/8/8/8/KK6 w - - 0 1", "White has 2 kings: one is needed."],
    ["K7/8/8/8/8/8/8/7R w - - 0 1", "Black has no king: one is needed."],
    ["kP6/8/8/8/8/8/8/K7 w - - 0 1", "A pawn stands on the first or the last rank."],
    ["k7/8/8/8/8/p7/pppppppp/K7 w - - 0 1", "Black has 9 pawns: 8 at most."],
    ["k7/8/8/8/8/NNNNNNNN/QQQQQQQQ/KQQQQQQQ w - - 0 1", "White has 24 men: 16 at most."],
    ["K7/8/8/8/8/8/8/k6R w - - 0 1", "Black is in check with White to move."],
  ];
  for (const [fen, problem] of cases) {
    assert.equal(editorProblem(editorFromFen(fen)), problem, fen);
    assert.equal(readFen(fen).problem, problem, fen);
    assert.equal(readFen(fen).pos, null, fen);
  }
  assert.equal(readFen("not a fen").problem, "That is not a FEN.");
});
