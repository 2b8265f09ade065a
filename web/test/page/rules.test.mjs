// The game's rules and its PGN, under node: how a game ends, a game read
// from a PGN with comments, annotations and a variation, what cannot be
// read, and the PGN written back.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import {
  createGame,
  gameRecord,
  lastPly,
  legalMove,
  legalMoveCount,
  playMove,
  positionAt,
  positionCommand,
  replayGame,
} from "../../page/game.js";
import { pgnText, readPgn } from "../../page/pgn.js";

function played(fen, moves) {
  const game = createGame(fen);
  for (const uci of moves.split(" ").filter(Boolean)) {
    const move = legalMove(positionAt(game, lastPly(game)), uci);
    assert.ok(move, `${uci} is legal`);
    playMove(game, move);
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

test("castling goes to the engine as the king's step, and a game replays from its record", () => {
  const game = played("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1 e8c8");
  assert.deepEqual(
    game.moves.map((m) => [m.uci, m.san]),
    [
      ["e1g1", "O-O"],
      ["e8c8", "O-O-O"],
    ],
  );
  assert.equal(positionCommand(game, 1), "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1");
  game.ply = 1;
  const again = replayGame(JSON.parse(JSON.stringify(gameRecord(game))));
  assert.deepEqual(again.moves, game.moves);
  assert.equal(again.ply, 1);
  assert.equal(replayGame({ ...gameRecord(game), moves: ["e1g1", "e1g1"] }), null);
  assert.equal(legalMoveCount(positionAt(createGame("k7/6P1/8/8/8/8/8/K7 w - - 0 1"))), 4 + 3);
});

// Real games (the first with a comment, annotations and a variation) and
// a study from a position: the first game of a text is read.
const Games = readFileSync(new URL("games.pgn", import.meta.url), "utf8");

test("a PGN's tags and main line are read, and written back", () => {
  const { game, message } = readPgn(Games);
  assert.equal(message, "");
  assert.equal(lastPly(game), 33);
  assert.equal(game.moves[27].san, "Qe6");
  assert.equal(game.over, "Checkmate: White wins");
  assert.equal(game.tags.White, "Morphy, Paul");
  assert.equal(game.ply, 0);

  const text = pgnText(game, { Site: "here" });
  assert.match(text, /^\[Event "Paris"\]\n\[Site "Paris FRA"\]/);
  assert.match(text, /\[Black "Duke Karl \/ Count Isouard"\]\n\[Result "1-0"\]\n\[ECO "C41"\]/);
  assert.ok(text.split("\n").every((line) => line.length <= 79));
  assert.match(text, /16\. Qb8\+ Nxb8 17\. Rd8# 1-0\n$/);
  assert.deepEqual(readPgn(text).game.moves, game.moves);

  const study = readPgn(Games.slice(Games.indexOf('[Event "Study"]'))).game;
  assert.deepEqual(
    study.moves.map((m) => m.san),
    ["Ke3", "Ke6", "Ke4", "Kf6", "Kd5", "Ke7", "Ke5"],
  );
  assert.match(
    pgnText(study, {}),
    /\[SetUp "1"\]\n\[FEN "8\/8\/8\/4k3\/8\/8\/4PK2\/8 w - - 0 1"\][^]*1\. Ke3 Ke6 2\. Ke4 Kf6 3\. Kd5 Ke7 4\. Ke5 \*/,
  );
});

test("what a PGN reader cannot read is said", () => {
  const cases = [
    ["", null, /^No PGN game found/],
    ["just some words", 0, /^Move 1\. just cannot be played here/],
    ['[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n\n1. e4 *', null, /^The FEN tag is not a legal position/],
    ["1. e4 e5 2. Qx9 Nc6", 2, /^Move 2\. Qx9 cannot be played here/],
    ["1. e4 e5 2. Ke3 Nc6", 2, /^Move 2\. Ke3 cannot be played here/],
    ['[White "A \\"quoted\\" name"]\n\n1. d4 {unclosed', 1, /^$/],
  ];
  for (const [text, moves, message] of cases) {
    const { game, message: said } = readPgn(text);
    assert.equal(game ? lastPly(game) : null, moves, text);
    assert.match(said, message, text);
  }
  assert.equal(readPgn('[White "A \\"quoted\\" name"]\n\n1. d4').game.tags.White, 'A "quoted" name');
  assert.match(pgnText(readPgn('[White "A \\"q\\" \\\\ b"]\n1. d4').game, {}), /\[White "A \\"q\\" \\\\ b"\]/);
});
