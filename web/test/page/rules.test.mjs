// The game's rules under node: how a game ends, on its main line or on a
// variation, castling in the engine's form, the engine's "position"
// command for any node, and the count of lines a position has.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  createGame,
  endAt,
  legalMove,
  legalMoveCount,
  mainEnd,
  playMove,
  positionAt,
  positionCommand,
} from "../../page/game.js";

// A game with coordinate moves played along its main line.
function played(fen, moves) {
  const game = createGame(fen);
  for (const uci of moves.split(" ").filter(Boolean)) {
    const move = legalMove(positionAt(game, mainEnd(game)), uci);
    assert.ok(move, `${uci} is legal`);
    playMove(game, move, "played", mainEnd(game));
  }
  return game;
}

const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

test("how a game ends", () => {
  const cases = [
    [Start, "f2f3 e7e5 g2g4 d8h4", "Checkmate: Black wins", "0-1"],
    ["k7/8/8/1Q6/8/8/8/7K w - - 0 1", "h1g1", null, "*"],
    ["k7/8/8/2Q5/8/8/8/7K w - - 0 1", "c5b6", "Stalemate: draw", "1/2-1/2"],
    ["k7/8/8/8/8/8/1n6/K7 w - - 0 1", "a1b2", "Draw: insufficient material", "1/2-1/2"],
    ["k7/8/8/8/8/8/8/KR6 w - - 99 80", "b1b2", "Draw: fifty moves without capture or pawn move", "1/2-1/2"],
    // the position after g1f3 comes a third time: the start's does so only twice
    [Start, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", "Draw: threefold repetition", "1/2-1/2"],
    [Start, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1", null, "*"],
  ];
  for (const [fen, moves, text, result] of cases) {
    const game = played(fen, moves);
    assert.equal(game.over, text, moves);
    assert.equal(game.result, result, moves);
  }
});

test("a variation's end is its own; the game's is its main line's", () => {
  const game = played(Start, "f2f3 e7e5 g2g4");
  const g4 = mainEnd(game);
  const mate = playMove(game, legalMove(positionAt(game, g4), "d8h4"), "entered", g4);
  assert.equal(game.over, "Checkmate: Black wins", "the line ended the main line");
  const other = playMove(game, legalMove(positionAt(game, g4), "b8c6"), "entered", g4);
  assert.equal(endAt(game, other), null);
  assert.equal(endAt(game, mate).text, "Checkmate: Black wins");
  assert.equal(positionCommand(game, other), "position startpos moves f2f3 e7e5 g2g4 b8c6");
});

test("castling goes to the engine as the king's step; lines are counted as the engine counts them", () => {
  const game = played("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1 e8c8");
  assert.deepEqual([game.tree.root.children[0].san, mainEnd(game).san], ["O-O", "O-O-O"]);
  assert.equal(
    positionCommand(game, mainEnd(game)),
    "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8",
  );
  assert.equal(legalMoveCount(positionAt(createGame("k7/6P1/8/8/8/8/8/K7 w - - 0 1"))), 4 + 3);
});
