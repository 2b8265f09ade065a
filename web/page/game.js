// The game: its positions, moves and scores, and the rules that end it. The
// rules and the notation are chessops's.
import { Chess, normalizeMove } from "chessops/chess";
import { INITIAL_FEN, makeFen, parseFen } from "chessops/fen";
import { makeSanAndPlay, parseSan } from "chessops/san";
import { makeSquare, parseUci } from "chessops/util";

export { INITIAL_FEN };

// The fifty-move rule in plies without a capture or a pawn move.
const FiftyMovePlies = 100;

// A position from a FEN, or null when the text is not a legal position.
export function positionFromFen(fen) {
  const setup = parseFen(fen.trim());
  if (setup.isErr) return null;
  const pos = Chess.fromSetup(setup.value);
  return pos.isErr ? null : pos.value;
}

export const fenOf = (pos) => makeFen(pos.toSetup());

// A game from its first position (a FEN), or null when that is not legal.
// played: the user's colour in a game against the engine, null for a
// position set up or a game read from a PGN.
export function createGame(fen = INITIAL_FEN, played = null) {
  const pos = positionFromFen(fen);
  if (!pos) return null;
  const game = {
    startFen: fenOf(pos),
    positions: [pos], // positions[i]: after i moves
    moves: [], // {uci, san}
    evals: [null], // evals[i]: the score of positions[i], White's view, centipawns
    ply: 0, // the position on the board
    over: null, // the result text once the game has ended
    result: "*",
    played,
    tags: {}, // the tags a PGN brought (players, event, date)
  };
  settleEnd(game);
  return game;
}

export const lastPly = (game) => game.moves.length;
export const positionAt = (game, ply = game.ply) => game.positions[ply];

// The key of a position for repetitions: the FEN without its two clocks.
export function repetitionKey(pos) {
  return fenOf(pos).split(" ").slice(0, 4).join(" ");
}

// How the game stands at its last position: {text, result}, or null while
// it goes on.
export function gameEnd(game) {
  const pos = positionAt(game, lastPly(game));
  if (pos.isCheckmate()) {
    const winner = pos.turn === "white" ? "Black" : "White";
    return { text: `Checkmate: ${winner} wins`, result: winner === "White" ? "1-0" : "0-1" };
  }
  const draw = (why) => ({ text: `Draw: ${why}`, result: "1/2-1/2" });
  if (pos.isStalemate()) return { text: "Stalemate: draw", result: "1/2-1/2" };
  if (pos.isInsufficientMaterial()) return draw("insufficient material");
  if (pos.halfmoves >= FiftyMovePlies) return draw("fifty moves without capture or pawn move");
  const key = repetitionKey(pos);
  let seen = 0;
  for (let i = lastPly(game); i >= 0 && seen < 3; i--) if (repetitionKey(game.positions[i]) === key) seen++;
  return seen >= 3 ? draw("threefold repetition") : null;
}

// Sets the game's end from its last position.
export function settleEnd(game) {
  const end = gameEnd(game);
  game.over = end?.text ?? null;
  game.result = end?.result ?? "*";
}

// The engine's form of a move: castling as the king's two-square step.
export function engineUci(pos, move) {
  let to = move.to;
  const piece = pos.board.get(move.from);
  if (piece?.role === "king" && pos.board[pos.turn].has(move.to))
    to = move.to > move.from ? move.from + 2 : move.from - 2;
  const promotion = move.promotion ? { queen: "q", rook: "r", bishop: "b", knight: "n" }[move.promotion] : "";
  return makeSquare(move.from) + makeSquare(to) + promotion;
}

// A move in coordinate text, checked against the position; null if illegal.
export function legalMove(pos, uci) {
  const parsed = parseUci(uci);
  if (!parsed || parsed.from === undefined) return null;
  const move = normalizeMove(pos, parsed);
  return pos.isLegal(move) ? move : null;
}

// A move in standard notation, checked against the position; null if
// illegal or unreadable.
export function sanMove(pos, san) {
  const move = parseSan(pos, san);
  return move && pos.isLegal(move) ? move : null;
}

// Drops the moves after ply.
export function cutAt(game, ply) {
  if (ply >= lastPly(game)) return;
  game.moves.length = ply;
  game.positions.length = ply + 1;
  game.evals.length = ply + 1;
  settleEnd(game);
}

// Plays a legal move at the end of the game; the board shows its position.
export function playMove(game, move) {
  const pos = positionAt(game, lastPly(game)).clone();
  const uci = engineUci(pos, move);
  const san = makeSanAndPlay(pos, move);
  game.moves.push({ uci, san });
  game.positions.push(pos);
  game.evals.push(null);
  game.ply = lastPly(game);
  settleEnd(game);
}

// The game's next move from ply, when it is the given one.
export function nextMoveIs(game, ply, move) {
  return ply < lastPly(game) && game.moves[ply].uci === engineUci(game.positions[ply], move);
}

// The count of moves after ply: what a different move there would drop.
export const movesAfter = (game, ply) => lastPly(game) - ply;

// A game made again from its first position and its moves in coordinates
// (as it is stored); null when the record does not replay.
export function replayGame(record) {
  const game = createGame(record.startFen, record.played ?? null);
  if (!game) return null;
  for (const uci of record.moves ?? []) {
    const move = legalMove(positionAt(game, lastPly(game)), uci);
    if (!move) return null;
    playMove(game, move);
  }
  game.tags = { ...(record.tags ?? {}) };
  if (record.over && !game.over) {
    game.over = record.over;
    game.result = record.result ?? "*";
  }
  game.ply = Math.max(0, Math.min(lastPly(game), record.ply ?? lastPly(game)));
  return game;
}

// What replayGame reads.
export function gameRecord(game) {
  return {
    startFen: game.startFen,
    moves: game.moves.map((m) => m.uci),
    played: game.played,
    tags: game.tags,
    over: game.over,
    result: game.result,
    ply: game.ply,
  };
}

// A line of coordinate moves from a position in standard notation,
// numbered; it stops at the first move that is not legal.
export function variationText(pos, uciMoves) {
  return variationMoves(pos, uciMoves)
    .map((m) => (m.number ? `${m.number} ${m.san}` : m.san))
    .join(" ");
}

// The same line as moves: {uci, san, number} (number: "12." or "12…" where
// one is written before the move).
export function variationMoves(pos, uciMoves) {
  const board = pos.clone();
  const moves = [];
  for (const [i, uci] of uciMoves.entries()) {
    const move = legalMove(board, uci);
    if (!move) break;
    let number = "";
    if (board.turn === "white") number = `${board.fullmoves}.`;
    else if (i === 0) number = `${board.fullmoves}…`;
    const played = engineUci(board, move);
    moves.push({ uci: played, san: makeSanAndPlay(board, move), number, move });
  }
  return moves;
}

// The count of legal moves, promotions counted once per piece (as the
// engine counts its lines).
export function legalMoveCount(pos) {
  let count = 0;
  for (const [from, dests] of pos.allDests()) {
    const pawn = pos.board.get(from)?.role === "pawn";
    for (const to of dests) count += pawn && (to >> 3 === 0 || to >> 3 === 7) ? 4 : 1;
  }
  return count;
}

// The engine's "position" command for the game up to ply.
export function positionCommand(game, ply) {
  const moves = game.moves.slice(0, ply).map((m) => m.uci);
  const base = game.startFen === INITIAL_FEN ? "position startpos" : `position fen ${game.startFen}`;
  return moves.length ? `${base} moves ${moves.join(" ")}` : base;
}
