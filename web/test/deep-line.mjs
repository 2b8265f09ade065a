// A search driven far up the tree, for the tests of the engines' stacks.
// Nearly every move of its deep line checks or is the single reply to a
// check, so each ply keeps the depth: the black king is penned on g8 and h8,
// the bishop's diagonal to h8 is opened and closed by knights jumping to and
// from f6, and the knights' many squares keep the positions from repeating
// for long. (Composed so far by hand, then grown by a search over positions
// that kept the greatest seldepth.) kavo1 reaches height 169 within a few
// thousand nodes, the same tree on every run; the search goes on a little
// past its first poll, so that kavo1 under node suspends there (an 8 KB
// suspension buffer, which the depth-14 middlegame passes, fails here).
// kavo2's two threads search another tree each run, so only its move is
// asserted. This is not the greatest height the search allows (255): no
// position found drives it there. tests/protocol/search_protocol_test.cpp
// searches the same line natively.
export const deepLine = {position: "fen 4K1k1/5b1p/p2R3P/4B2N/1nN1NPN1/3PB3/RN1Q4/8 w - - 0 1", go: "go depth 11", seldepth: 169};
