// The rules of chess as the page uses them (chessops's): positions from a
// FEN, checked as the engine checks a position before it takes one; moves
// in the engine's form and in standard notation; how a game ends.
import { Chess, normalizeMove } from "chessops/chess";
import { INITIAL_FEN, makeFen, parseFen } from "chessops/fen";
import { makeSanAndPlay, parseSan } from "chessops/san";
import { SquareSet } from "chessops/squareSet";
import { makeSquare, parseUci } from "chessops/util";

export { INITIAL_FEN };

// The fifty-move rule in plies without a capture or a pawn move.
const FiftyMovePlies = 100;
// What the engine holds of one side: its pawns, and its men (king included).
const MaxPawns = 8;
const MaxMen = 16;

const sideName = (color) => (color === "white" ? "White" : "Black");
const other = (color) => (color === "white" ? "black" : "white");

// Why the engine would reject a set-up (a chessops Setup), or "" when it
// takes it: a side without exactly one king, more pawns or men than a side
// can have, a pawn on the first or last rank, the side not to move in check.
export function setupProblem(setup) {
  const { board } = setup;
  for (const color of ["white", "black"]) {
    const kings = board.pieces(color, "king").size();
    if (kings !== 1) return `${sideName(color)} has ${kings === 0 ? "no king" : `${kings} kings`}: one is needed.`;
  }
  for (const color of ["white", "black"]) {
    const pawns = board.pieces(color, "pawn").size();
    if (pawns > MaxPawns) return `${sideName(color)} has ${pawns} pawns: ${MaxPawns} at most.`;
    const men = board[color].size();
    if (men > MaxMen) return `${sideName(color)} has ${men} men: ${MaxMen} at most.`;
  }
  if (board.pawn.intersects(SquareSet.backranks())) return "A pawn stands on the first or the last rank.";
  const pos = Chess.fromSetup(setup);
  if (pos.isErr) {
    const waiting = other(setup.turn);
    return `${sideName(waiting)} is in check with ${sideName(setup.turn)} to move.`;
  }
  return "";
}

// A FEN read: {pos, problem}; pos is null and problem says why when the
// text is not a position the engine takes.
export function readFen(fen) {
  const setup = parseFen(String(fen ?? "").trim());
  if (setup.isErr) return { pos: null, problem: "That is not a FEN." };
  const problem = setupProblem(setup.value);
  if (problem) return { pos: null, problem };
  return { pos: Chess.fromSetup(setup.value).value, problem: "" };
}

// A position from a FEN, or null when the text is not one the engine takes.
export const positionFromFen = (fen) => readFen(fen).pos;

export const fenOf = (pos) => makeFen(pos.toSetup());

// The key of a position for repetitions: the FEN without its two clocks.
export function repetitionKey(pos) {
  return fenOf(pos).split(" ").slice(0, 4).join(" ");
}

// How a line of play stands at its last position (positions: from the
// first, oldest first): {text, result}, or null while it goes on.
export function lineEnd(positions) {
  const pos = positions.at(-1);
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
  for (let i = positions.length - 1; i >= 0 && seen < 3; i--) if (repetitionKey(positions[i]) === key) seen++;
  return seen >= 3 ? draw("threefold repetition") : null;
}

const PromotionLetters = { queen: "q", rook: "r", bishop: "b", knight: "n" };

// The engine's form of a move: castling as the king's two-square step.
export function engineUci(pos, move) {
  let to = move.to;
  const piece = pos.board.get(move.from);
  if (piece?.role === "king" && pos.board[pos.turn].has(move.to))
    to = move.to > move.from ? move.from + 2 : move.from - 2;
  const promotion = move.promotion ? PromotionLetters[move.promotion] : "";
  return makeSquare(move.from) + makeSquare(to) + promotion;
}

// A move in coordinate text, checked against the position; null if illegal.
export function legalMove(pos, uci) {
  const parsed = parseUci(String(uci));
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

// A legal move played on a copy of pos: {uci, san, pos (the copy, after it)}.
export function playOn(pos, move) {
  const after = pos.clone();
  const uci = engineUci(after, move);
  const san = makeSanAndPlay(after, move);
  return { uci, san, pos: after };
}

// A line of coordinate moves from a position in standard notation,
// numbered; it stops at the first move that is not legal.
export function variationText(pos, uciMoves) {
  return variationMoves(pos, uciMoves)
    .map((m) => (m.number ? `${m.number} ${m.san}` : m.san))
    .join(" ");
}

// The same line as moves: {uci, san, number, move} (number: "12." or "12…"
// where one is written before the move).
export function variationMoves(pos, uciMoves) {
  let board = pos;
  const moves = [];
  for (const [i, uci] of uciMoves.entries()) {
    const move = legalMove(board, uci);
    if (!move) break;
    let number = "";
    if (board.turn === "white") number = `${board.fullmoves}.`;
    else if (i === 0) number = `${board.fullmoves}…`;
    const played = playOn(board, move);
    moves.push({ uci: played.uci, san: played.san, number, move });
    board = played.pos;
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
