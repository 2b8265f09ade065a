// kavo-tool show: a readable board with its state and keys.
#include <cinttypes>
#include <cstdio>

#include "position/board.h"
#include "tool.h"

namespace {

// Prints the board as text from rank 8 down to rank 1, then the state fields and three keys in
// hexadecimal. The letters are indexed by the piece number that piece12_from_code yields, so their
// order must match that numbering. Squares are turned into text by square_name, which needs room
// for three characters.
const char piece_letters[] = "PpNnBbRrQqKk";

void square_name(int sq, char* text) {
    if (sq == SquareNone) {
        text[0] = '-';
        text[1] = '\0';
        return;
    }
    // Subtracting FileA and Row1 gives zero-based offsets: offsets 4 and 2 become "e3".
    text[0] = char('a' + square_column(sq) - FileA);
    text[1] = char('1' + square_row(sq) - Row1);
    text[2] = '\0';
}

void show(Board& board, const char*) {
    for (int rank = 7; rank >= 0; rank--) {
        std::printf("%d ", rank + 1);
        for (int file = 0; file < 8; file++) {
            int code = board.squares[square_make(file, rank)];
            int p12 = piece12_from_code[code];
            // A negative piece number must not index the letters, so it prints as a dot.
            std::printf(" %c", p12 >= 0 ? piece_letters[p12] : '.');
        }
        std::printf("\n");
    }
    std::printf("   a b c d e f g h\n");
    char castling[5];
    int n = 0;
    const char letters[] = "KQkq";
    // Bit i selects letter i: flags 9 (bits 0 and 3) give "Kq".
    for (int i = 0; i < 4; i++)
        if (board.castle_flags & (1 << i)) castling[n++] = letters[i];
    if (n == 0) castling[n++] = '-';
    castling[n] = '\0';
    char ep[3];
    square_name(board.en_passant_square, ep);
    std::printf("side %s\ncastling %s\nen_passant %s\nhalfmove_clock %d\nhistory_count %d\n",
                board.side == White   ? "white"
                : board.side == Black ? "black"
                                      : "none",
                castling, ep, board.halfmove_clock, board.history_count);
    std::printf("key 0x%016" PRIX64 "\npawn_key 0x%016" PRIX64 "\nmaterial_key 0x%016" PRIX64 "\n",
                board.key, board.pawn_key, board.material_key);
}

} // namespace

int tool_show(int argc, char** argv) {
    return tool_for_each_position(argc, argv, 2, show);
}
