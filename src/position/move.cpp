// Move predicates against a board, and the coordinate notation.
#include "position/move.h"

// Answers what a move takes by looking at the board, and converts moves to and from text such as
// e7e8q. The board must be the one before the move is made, since the men are read from the from
// and to squares.
const int promotion_piece[4] = {KnightFlag, BishopFlag, RookFlag, BishopFlag | RookFlag};

bool move_captures(Move m, const Board& board) {
    return move_takes_en_passant(m) || board.squares[move_to(m)] != Empty;
}

// One bit covers both special kinds: 0x8000 is set in 0x8000 and 0xC000, but not in castling's
// 0x4000.
bool move_captures_or_promotes(Move m, const Board& board) {
    return move_is_special_capture(m) || board.squares[move_to(m)] != Empty;
}

int move_captured_code(Move m, const Board& board) {
    // The pawn of the other colour: 5 ^ 15 = 10, 10 ^ 15 = 5.
    if (move_takes_en_passant(m)) return board.squares[move_from(m)] ^ 15;
    return board.squares[move_to(m)];
}

bool move_to_text(Move m, char* text, int size) {
    if (size < 6) return false;
    // Tested before decoding, as 11 would otherwise read as a move from index 0 to index 11.
    if (m == MoveNull) {
        text[0] = 'n', text[1] = 'u', text[2] = 'l', text[3] = 'l', text[4] = '\0';
        return true;
    }
    int from = move_from(m), to = move_to(m);
    text[0] = char('a' + square_column(from) - FileA);
    text[1] = char('1' + square_row(from) - Row1);
    text[2] = char('a' + square_column(to) - FileA);
    text[3] = char('1' + square_row(to) - Row1);
    int n = 4;
    if (move_promotes(m)) text[n++] = "nbrq"[move_promotion_index(m)];
    text[n] = '\0';
    return true;
}

Move move_from_text(const char* text, const Board& board) {
    for (int i = 0; i < 4; i++) {
        char lo = i % 2 == 0 ? 'a' : '1', hi = i % 2 == 0 ? 'h' : '8';
        // A terminator is out of range too, so a short string is rejected before anything behind
        // it is read.
        if (text[i] < lo || text[i] > hi) return MoveNone;
    }
    int from = square_make(text[0] - 'a', text[1] - '1');
    int to = square_make(text[2] - 'a', text[3] - '1');
    Move m = move_make_squares(from, to, MoveNormal);
    switch (text[4]) {
    case '\0':
        break;
    case 'n':
        m |= PromoteKnight;
        break;
    case 'b':
        m |= PromoteBishop;
        break;
    case 'r':
        m |= PromoteRook;
        break;
    case 'q':
        m |= PromoteQueen;
        break;
    default:
        return MoveNone;
    }
    int code = board.squares[from];
    // The text carries no kind, so the board supplies it; legality is not tested.
    if (piece_is_pawn(code) && to == board.en_passant_square) {
        m |= MoveEnPassant;
    } else if ((code & KingFlag) && (to - from == 2 || to - from == -2)) {
        m |= MoveCastle;
    }
    return m;
}

// The list must end in MoveNone. When room runs out, the text ends after a whole move and the
// result is still true.
bool pv_to_text(const uint16_t* pv, char* text, int size) {
    if (size < 512) return false;
    int n = 0;
    text[0] = '\0';
    for (; *pv != MoveNone; pv++) {
        if (size - n < 7) break; // no room for " " plus a move and its end
        if (n > 0) text[n++] = ' ';
        move_to_text(*pv, text + n, size - n);
        while (text[n] != '\0') n++;
    }
    return true;
}
