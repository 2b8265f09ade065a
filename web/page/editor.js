// The board editor's rules, pure: a position being set up (the pieces as a
// board FEN, the side to move, the castling rights asked for, the
// en-passant square), the rights and squares its pieces allow, its FEN, and
// what the engine would reject in it, named before it sees it.
import { parseBoardFen, parseFen } from "chessops/fen";
import { makeSquare, parseSquare } from "chessops/util";
import { setupProblem } from "./rules.js";

export const StartBoard = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
export const EmptyBoard = "8/8/8/8/8/8/8/8";

// Each right with the king's and the rook's squares it needs.
const CastlingRights = [
  ["K", "white", "e1", "h1"],
  ["Q", "white", "e1", "a1"],
  ["k", "black", "e8", "h8"],
  ["q", "black", "e8", "a8"],
];

// The editor's state of a FEN (a whole one, as the board's position):
// {board, turn ("w" or "b"), castling ("KQkq" or part), ep ("-" or a
// square), tool (null)}.
export function editorFromFen(fen) {
  const [board = StartBoard, turn = "w", castling = "-", ep = "-"] = String(fen).trim().split(/\s+/);
  return { board, turn: turn === "b" ? "b" : "w", castling: castling === "-" ? "" : castling, ep, tool: null };
}

function boardOf(state) {
  const board = parseBoardFen(state.board);
  return board.isOk ? board.value : parseBoardFen(EmptyBoard).value;
}

const holds = (board, square, color, role) => {
  const piece = board.get(parseSquare(square));
  return piece?.color === color && piece.role === role;
};

// The castling rights the pieces allow: king and rook on their squares.
export function castlingChoices(state) {
  const board = boardOf(state);
  return CastlingRights.filter(
    ([, color, king, rook]) => holds(board, king, color, "king") && holds(board, rook, color, "rook"),
  ).map(([right]) => right);
}

// The en-passant squares the pieces allow, as the engine keeps one: the
// square behind a pawn of the side not to move that stands on its fourth
// rank (so it may just have made a double step), empty with the square
// behind it, and a pawn of the side to move beside that pawn.
export function epChoices(state) {
  const board = boardOf(state);
  const white = state.turn === "w";
  const [mover, waiting] = white ? ["white", "black"] : ["black", "white"];
  const pawnRank = white ? 4 : 3; // 0-based: the fifth rank for White to move
  const step = white ? 8 : -8;
  const squares = [];
  for (let file = 0; file < 8; file++) {
    const pawn = pawnRank * 8 + file;
    if (!holds(board, makeSquare(pawn), waiting, "pawn")) continue;
    const target = pawn + step;
    if (board.get(target) || board.get(target + step)) continue;
    const beside = [file - 1, file + 1].filter((f) => f >= 0 && f < 8).map((f) => pawnRank * 8 + f);
    if (beside.some((sq) => holds(board, makeSquare(sq), mover, "pawn"))) squares.push(makeSquare(target));
  }
  return squares;
}

// The FEN of the position set up: only the rights and the square the
// pieces allow, the clocks at their start.
export function editorFen(state) {
  const rights = castlingChoices(state).filter((right) => state.castling.includes(right));
  const ep = epChoices(state).includes(state.ep) ? state.ep : "-";
  const board = parseBoardFen(state.board).isOk ? state.board : EmptyBoard;
  return `${board} ${state.turn} ${rights.join("") || "-"} ${ep} 0 1`;
}

// What the engine would reject in the position set up, or "".
export function editorProblem(state) {
  const setup = parseFen(editorFen(state));
  return setup.isOk ? setupProblem(setup.value) : "The board cannot be read.";
}
