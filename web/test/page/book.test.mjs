// The book in the page: position keys against the engine's own (kavo-tool
// show prints them), its entries read from a file's bytes, and which moves
// of a game are book moves.
import assert from "node:assert/strict";
import { test } from "node:test";
import { Chess, normalizeMove } from "chessops/chess";
import { parseFen } from "chessops/fen";
import { parseUci } from "chessops/util";
import { bookFlags, bookHas, bookKey } from "../../page/book.js";

const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The position after the moves from a FEN, played as a game is (the
// en-passant square after every double step, as the engine keeps it).
function after(fen, moves = []) {
  const pos = Chess.fromSetup(parseFen(fen).unwrap()).unwrap();
  for (const uci of moves) pos.play(normalizeMove(pos, parseUci(uci)));
  return pos;
}

// A book of entries [key, move (coordinates), weight], sorted as the format
// has them, with tail bytes after them.
function bookBytes(entries, tail = 0) {
  const bytes = Buffer.alloc(16 * entries.length + tail);
  const square = (text) => text.charCodeAt(0) - 97 + 8 * (Number(text[1]) - 1);
  [...entries]
    .sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0))
    .forEach(([key, move, weight = 1], i) => {
      bytes.writeBigUInt64BE(key, 16 * i);
      bytes.writeUInt16BE(square(move.slice(2, 4)) | (square(move.slice(0, 2)) << 6), 16 * i + 8);
      bytes.writeUInt16BE(weight, 16 * i + 10);
    });
  return new Uint8Array(bytes);
}

test("book keys as the engine computes them: castling rights, en passant only beside a pawn, a pinned capture too", () => {
  const cases = [
    [Start, [], 0x463b96181691fc9cn],
    // no black pawn beside e4: no en-passant term
    [Start, ["e2e4"], 0x823c9b50fd114196n],
    [Start, ["e2e4", "d7d5"], 0x0756b94461c50fb0n],
    [Start, ["e2e4", "d7d5", "e4e5", "f7f5"], 0x22a48b5a8e47ff78n],
    // the kings moved: no castling rights
    [Start, ["e2e4", "d7d5", "e4e5", "f7f5", "e1e2", "e8f7"], 0x00fdd303c946bdd9n],
    [Start, ["a2a4", "b7b5", "h2h4", "b5b4", "c2c4"], 0x3c8123ea7b067637n],
    // the rook left a1: White's queen side right is gone
    [Start, ["a2a4", "b7b5", "h2h4", "b5b4", "c2c4", "b4c3", "a1a3"], 0x5c3f9b829b279560n],
    [Start, ["e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"], 0x3ee55ce7eec931ben],
    ["r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", [], 0xa9b9ef726b8f1263n],
    ["r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", [], 0x05741f66c60de55an],
    // bxc6 would leave the king to the rook: the term counts all the same
    ["k7/2p5/8/KP5r/8/8/8/8 b - - 0 1", ["c7c5"], 0xe9bd271a6ca1cf20n],
  ];
  for (const [fen, moves, key] of cases)
    assert.equal(bookKey(after(fen, moves)).toString(16), key.toString(16), `${fen} ${moves.join(" ")}`);
});

test("entries are found by key and move; a partial entry, a promotion, an empty book find none", () => {
  const start = bookKey(after(Start));
  const e4 = bookKey(after(Start, ["e2e4"]));
  const filler = Array.from({ length: 40 }, (_, i) => [BigInt(i) * 0x0400000000000000n + 7n, "a2a3"]);
  const bytes = bookBytes(
    [...filler, [start, "e2e4"], [start, "d2d4", 0], [e4, "e7e5"], [0xffffffffffffffffn, "h2h3"]],
    9,
  );
  assert.equal(bookHas(bytes, start, "e2e4"), true);
  assert.equal(bookHas(bytes, start, "d2d4"), true, "a weight of 0 is in the book still");
  assert.equal(bookHas(bytes, start, "g1f3"), false);
  assert.equal(bookHas(bytes, e4, "e7e5"), true);
  assert.equal(bookHas(bytes, 0xffffffffffffffffn, "h2h3"), true, "the largest key, the last entry");
  assert.equal(bookHas(bytes, 0xfffffffffffffffen, "h2h3"), false);
  assert.equal(bookHas(bytes.slice(0, 15), filler[0][0], "a2a3"), false, "less than one entry");
  const pawn = after("8/4P1k1/8/8/8/8/8/4K3 w - - 0 1");
  assert.equal(bookHas(bookBytes([[bookKey(pawn), "e7e8"]]), bookKey(pawn), "e7e8q"), false);
  assert.equal(bookHas(null, start, "e2e4"), false);
});

test("moves are book moves while the game is in the book, castling as the king's step", () => {
  const moves = ["e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1", "f8c5"];
  const keys = moves.map((_, i) => bookKey(after(Start, moves.slice(0, i))));
  const book = bookBytes([
    [keys[0], "e2e4"],
    [keys[1], "e7e5"],
    [keys[2], "g1f3"],
    [keys[3], "b8c6"],
    [keys[4], "f1c4"],
    [keys[5], "g8f6"],
    [keys[6], "e1g1"],
    // out of the book before it: not a book move
    [bookKey(after(Start, [...moves.slice(0, 7), "f8c5"])), "d2d3"],
  ]);
  assert.deepEqual(bookFlags(book, Start, moves), [true, true, true, true, true, true, true, false]);
  // a gap ends the book: the moves after it are not book moves though the book has them
  const gap = bookBytes([
    [keys[0], "e2e4"],
    [keys[2], "g1f3"],
  ]);
  assert.deepEqual(bookFlags(gap, Start, moves.slice(0, 3)), [true, false, false]);
  assert.deepEqual(bookFlags(null, Start, moves.slice(0, 2)), [false, false]);
});
