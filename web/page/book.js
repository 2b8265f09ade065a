// The user's opening book as the review reads it: the position keys of the
// common 16-byte book format, computed as the engine computes its own (its
// position key is the book's), and the book's entries read from the file's
// bytes. A move is a book move while the game is still in the book: every
// move before it was one too.
import { Chess, normalizeMove } from "chessops/chess";
import { parseFen } from "chessops/fen";
import { parseUci } from "chessops/util";
import { BookRandom } from "./book-random.js";

export const EntryBytes = 16;
// The random table's regions: a man on a square, the castling rights, the
// en-passant file, White to move.
const CastleIndex = 768;
const EnPassantIndex = 772;
const WhiteToMoveIndex = 780;
const Kinds = ["pawn", "knight", "bishop", "rook", "queen", "king"];
// Each castling right's rook square, in the table's order (White's king
// side, queen side, then Black's).
const CastlingRooks = [7, 0, 63, 56];

// The key of a chessops position (a BigInt). Its en-passant term counts
// only when a pawn of the side to move stands beside the pawn that has just
// made a double step, whether or not the capture is legal: the position's
// own epSquare (the square passed, after any double step) is read, not a
// FEN's, which names only a legal capture.
export function bookKey(pos) {
  let key = 0n;
  for (const [square, piece] of pos.board) {
    const kind = 2 * Kinds.indexOf(piece.role) + (piece.color === "white" ? 1 : 0);
    key ^= BookRandom[64 * kind + square];
  }
  CastlingRooks.forEach((rook, i) => {
    if (pos.castles.castlingRights.has(rook)) key ^= BookRandom[CastleIndex + i];
  });
  if (enPassantCounts(pos)) key ^= BookRandom[EnPassantIndex + (pos.epSquare & 7)];
  if (pos.turn === "white") key ^= BookRandom[WhiteToMoveIndex];
  return key;
}

function enPassantCounts(pos) {
  if (pos.epSquare === undefined) return false;
  const pawn = pos.epSquare + (pos.turn === "white" ? -8 : 8); // the one that stepped
  const file = pawn & 7;
  return [file - 1, file + 1]
    .filter((f) => f >= 0 && f < 8)
    .map((f) => (pawn & ~7) + f)
    .some((square) => {
      const piece = pos.board.get(square);
      return piece?.role === "pawn" && piece.color === pos.turn;
    });
}

// The entries' count in the file's bytes (a partial last entry is left out).
export const bookSize = (bytes) => Math.floor((bytes?.length ?? 0) / EntryBytes);

// The book's move field of a move in coordinates (the engine's form:
// castling as the king's two-square step): the to-square in bits 0-5, the
// from-square in bits 6-11 (a1 0, b1 1, ... h8 63). null for a promotion,
// which a book entry never gives (its piece would need the higher bits,
// which the engine does not play).
function moveField(uci) {
  if (!/^[a-h][1-8][a-h][1-8]$/.test(uci)) return null;
  const square = (at) => uci.charCodeAt(at) - 97 + 8 * (uci.charCodeAt(at + 1) - 49);
  return square(2) | (square(0) << 6);
}

// Whether the book holds the move (coordinates, the engine's form) for the
// position of key: a binary search for the key's first entry, then its
// entries. bytes: the file's, a Uint8Array.
export function bookHas(bytes, key, uci) {
  const size = bookSize(bytes);
  const field = moveField(uci);
  if (!size || field === null) return false;
  const view = new DataView(bytes.buffer, bytes.byteOffset, size * EntryBytes);
  const keyAt = (i) => view.getBigUint64(i * EntryBytes);
  let [low, high] = [0, size - 1];
  while (low < high) {
    const mid = (low + high) >> 1;
    if (keyAt(mid) < key) low = mid + 1;
    else high = mid;
  }
  for (let i = low; i < size && keyAt(i) === key; i++) if (view.getUint16(i * EntryBytes + 8) === field) return true;
  return false;
}

// Which moves of a line are book moves: flags[i] for move i, true while
// the game is in the book. startFen: the first position; moves: the
// engine's coordinates. No book (null, or no whole entry): none is.
export function bookFlags(bytes, startFen, moves) {
  const flags = moves.map(() => false);
  const setup = parseFen(String(startFen));
  const start = setup.isOk ? Chess.fromSetup(setup.value) : null;
  if (!bookSize(bytes) || !start?.isOk) return flags;
  const pos = start.value;
  for (const [i, uci] of moves.entries()) {
    const parsed = parseUci(uci);
    if (!parsed || !bookHas(bytes, bookKey(pos), uci)) break;
    flags[i] = true;
    pos.play(normalizeMove(pos, parsed));
  }
  return flags;
}
