// A game's main line as the review reads it, plain data made once from the
// first position and the moves (chessops's rules and notation): each
// position's FEN, side to move and end, each move's notation and whether it
// was the only legal move, and an engine's line in standard notation.
import { makeFen } from "chessops/fen";
import { makeSanAndPlay } from "chessops/san";
import { engineUci, legalMove, legalMoveCount, positionFromFen } from "./rules.js";

// The plies of a best line that a review keeps and writes.
export const LinePlies = 10;
// Positions more than this many plies back are not sent with a position:
// the fifty-move rule has ended the game before a repetition could reach
// them.
const RepetitionReach = 100;

// How the game stands at a position: "checkmate", "stalemate", "draw" (no
// mate left on the board) or null. A fifty-move or repeated position is no
// end: a game may go on after them, which either side could have claimed,
// and the engine, given the moves since the last capture or pawn move,
// scores them itself.
function endOf(pos) {
  if (pos.isCheckmate()) return "checkmate";
  if (pos.isStalemate()) return "stalemate";
  return pos.isInsufficientMaterial() ? "draw" : null;
}

const numberOf = (pos) => `${pos.fullmoves}${pos.turn === "white" ? "." : "..."}`;

// The main line: {startFen, positions, moves, error}. positions[i] (after
// i moves): {fen, turn, end, command}, command the engine's "position"
// arguments: the position after the last capture or pawn move (at most
// RepetitionReach plies back) and the moves since, so that the engine sees
// the repetitions; moves[i]: {uci (the engine's form), san,
// number ("12." or "12..."), only}. Moves may be in either coordinate form
// of castling (e1g1, e1h1). A move that cannot be played ends the line
// before it, and error says so; a FEN that is not a legal position gives
// null.
export function reviewLine(startFen, moves) {
  let pos = positionFromFen(startFen);
  if (!pos) return null;
  const line = { startFen: makeFen(pos.toSetup()), positions: [], moves: [], error: null };
  let anchor = 0; // the earliest position a repetition can reach
  const addPosition = () => {
    const fen = makeFen(pos.toSetup());
    const k = line.positions.length;
    if (pos.halfmoves === 0) anchor = k;
    anchor = Math.max(anchor, k - RepetitionReach);
    const since = line.moves.slice(anchor).map((m) => m.uci);
    const command = `fen ${k === anchor ? fen : line.positions[anchor].fen}${since.length ? ` moves ${since.join(" ")}` : ""}`;
    line.positions.push({ fen, turn: pos.turn, end: endOf(pos), command });
  };
  addPosition();
  for (const uci of Array.isArray(moves) ? moves : []) {
    const move = legalMove(pos, uci);
    if (!move) {
      line.error = `Move ${numberOf(pos)} ${uci} cannot be played: the line ends before it.`;
      break;
    }
    const next = pos.clone();
    const played = { uci: engineUci(pos, move), number: numberOf(pos), only: legalMoveCount(pos) === 1 };
    played.san = makeSanAndPlay(next, move);
    line.moves.push(played);
    pos = next;
    addPosition();
  }
  return line;
}

// An engine's line from the position at fen, up to LinePlies moves:
// [{uci, san}], ending at the first move that is not legal.
export function lineMoves(fen, ucis, plies = LinePlies) {
  const pos = positionFromFen(fen);
  const moves = [];
  for (const uci of pos ? ucis.slice(0, plies) : []) {
    const move = legalMove(pos, uci);
    if (!move) break;
    moves.push({ uci: engineUci(pos, move), san: makeSanAndPlay(pos, move) });
  }
  return moves;
}

// A line of standard moves from the position at fen as PGN writes a
// variation: "12. Nf3 Nc6 13. d4", "12... Nc6 13. d4".
export function variationText(fen, sans) {
  const [, turn, , , , full] = String(fen).trim().split(/\s+/);
  let number = Number(full) || 1;
  let white = turn !== "b";
  const words = [];
  for (const [i, san] of sans.entries()) {
    if (white) words.push(`${number}.`);
    else if (i === 0) words.push(`${number}...`);
    words.push(san);
    if (!white) number++;
    white = !white;
  }
  return words.join(" ");
}
