// A search driven to the greatest height, for the tests of the engines'
// stacks. Nearly every move of its deep line checks or is the single reply to
// a check, so each ply keeps the depth: the black king is penned on g8 and
// h8, the bishop's diagonal to h8 is opened and closed by knights jumping to
// and from f6, and the knights' many squares keep the positions from
// repeating for long. Between the knights' runs a passed pawn of each side
// steps forward (a move the search extends on its principal variation),
// which starts the fifty-move and repetition counts afresh. (Composed by
// hand, then grown by a search over positions that kept the greatest
// seldepth and the greatest heights at the first periodic checks.) kavo1
// reaches height 255, where a node returns its evaluation, in its second
// iteration, the same tree on every run, and its first ten checks of input
// come at heights above 200 (the first five above 235): so kavo1 under node
// suspends there, and a suspension buffer of 36 KB fails where the real one
// holds. kavo2's two threads search another tree each run, so only its move
// is asserted. tests/protocol/search_protocol_test.cpp searches the same line
// natively.
export const deepLine = {
  position: "fen 1N4k1/p3pb1p/3R1K1P/3PB2N/3PN1NP/2n5/R1PPP3/8 w - - 0 1",
  go: "go depth 5",
  seldepth: 255,
};
