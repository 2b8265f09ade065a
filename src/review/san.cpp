// Standard algebraic notation: writing a move's SAN and reading one back.
#include "review/san.h"

#include <cstring>

#include "position/legal.h"
#include "position/make.h"
#include "protocol/position.h"

namespace {

// The order matters in both directions: a kind indexes its letter when a move is written, and
// san_read turns a letter's position back into the kind.
const char kind_letters[] = "PNBRQK"; // by piece_kind

void square_text(std::string& text, int sq) {
    text += char('a' + square_column(sq) - FileA);
    text += char('1' + square_row(sq) - Row1);
}

// The file or rank, or both, that tell the move from the other moves of a
// piece of the same kind to the same square.
void disambiguation(std::string& text, const Board& board, const MoveList& legal, Move m) {
    // The board is read before the move is made, so the moving piece still stands on its origin
    // square.
    const int from = move_from(m), to = move_to(m), piece = board.squares[from];
    bool other = false, same_file = false, same_rank = false;
    for (int i = 0; i < legal.size; i++) {
        const int f = move_from(legal.move[i]);
        // Whole piece codes are compared, and the rivals come from the legal list, so a pinned
        // piece that cannot make the move forces no extra letter.
        if (f == from || move_to(legal.move[i]) != to || board.squares[f] != piece) continue;
        other = true;
        same_file |= square_column(f) == square_column(from);
        same_rank |= square_row(f) == square_row(from);
    }
    if (!other) return;
    // The file is preferred: knights on b1 and f3 that both reach d2 give "Nbd2". Rooks on a1 and
    // a5 that both reach a3 share a file, so the rank tells them apart: "R1a3". Both are written
    // only when some rival shares the file and some rival the rank.
    if (!same_file) {
        text += char('a' + square_column(from) - FileA);
    } else if (!same_rank) {
        text += char('1' + square_row(from) - Row1);
    } else {
        square_text(text, from);
    }
}

// "+" or "#" when the move checks or mates.
void check_mark(std::string& text, Board& board, Move m) {
    UndoInfo undo;
    move_make(board, m, undo);
    // After move_make the opponent is to move, so this tests the opponent's king. The legal moves
    // are counted only when it is in check.
    if (side_in_check(board)) {
        bool mate = false;
        legal_move_count(board, mate);
        text += mate ? '#' : '+';
    }
    move_unmake(board, m, undo);
}

// The text cut to what names the move: check marks, annotation glyphs and an
// en passant mark taken off the end.
std::string move_core(const char* text) {
    std::string s = text;
    // Marks can be stacked, so one is taken off per pass: "exd6e.p.+" loses "+", then "e.p.", and
    // leaves "exd6".
    for (;;) {
        size_t n = s.size();
        if (n >= 4 && s.compare(n - 4, 4, "e.p.") == 0)
            s.resize(n - 4);
        else if (n >= 2 && s.compare(n - 2, 2, "ep") == 0)
            s.resize(n - 2);
        else if (n > 0 && std::strchr("+#!?", s[n - 1]) != nullptr)
            s.resize(n - 1);
        else
            break;
    }
    return s;
}

Move castling_named(Board& board, const MoveList& legal, const std::string& s) {
    const bool queenside = s == "O-O-O" || s == "0-0-0" || s == "OOO";
    if (!queenside && s != "O-O" && s != "0-0" && s != "OO") return MoveNone;
    for (int i = 0; i < legal.size; i++) {
        const Move m = legal.move[i];
        if (!move_castles(m)) continue;
        // The king's target tells the sides apart: the c file is queenside.
        if ((square_column(move_to(m)) == FileC) == queenside) return m;
    }
    (void)board;
    return MoveNone;
}

// Returns 0 for a letter that names no promotion. Since "b" is also a file, the caller must check
// what stands before the letter.
int promotion_of(char c) {
    switch (c) {
    case 'N':
    case 'n':
        return PromoteKnight;
    case 'B':
    case 'b':
        return PromoteBishop;
    case 'R':
    case 'r':
        return PromoteRook;
    case 'Q':
    case 'q':
        return PromoteQueen;
    default:
        return 0;
    }
}

} // namespace

int legal_move_count(Board& board, bool& mate) {
    MoveList legal;
    generate_legal(legal, board);
    // No legal move without a check is stalemate: the count is 0 and mate stays false.
    mate = legal.size == 0 && side_in_check(board);
    return legal.size;
}

std::string san_of(Board& board, Move m) {
    std::string text;
    const int from = move_from(m), to = move_to(m);
    const int kind = piece_kind[board.squares[from]];
    if (move_castles(m)) {
        text = square_column(to) == FileG ? "O-O" : "O-O-O";
    } else {
        // An en passant capture lands on an empty square, so the target alone would not show it.
        const bool capture = move_takes_en_passant(m) || board.squares[to] != Empty;
        if (kind == KindPawn) {
            // Two pawns can take on the same square only from different files, so the origin file
            // is always enough.
            if (capture) text += char('a' + square_column(from) - FileA);
        } else {
            MoveList legal;
            generate_legal(legal, board);
            text += kind_letters[kind];
            disambiguation(text, board, legal, m);
        }
        if (capture) text += 'x';
        square_text(text, to);
        if (move_promotes(m)) {
            text += '=';
            text += kind_letters[KindKnight + move_promotion_index(m)];
        }
    }
    // Comes last because it makes the move, while the text above needs the board before it.
    check_mark(text, board, m);
    return text;
}

Move san_read(Board& board, const char* text) {
    MoveList legal;
    generate_legal(legal, board);
    std::string s = move_core(text);
    if (Move m = castling_named(board, legal, s); m != MoveNone) return m;
    int kind = KindPawn;
    size_t start = 0;
    // Only capitals name a piece; a lower-case "b" is left to be read as a file.
    if (!s.empty() && std::strchr("NBRQK", s[0]) != nullptr) {
        kind = int(std::strchr(kind_letters, s[0]) - kind_letters);
        start = 1;
    }
    int promotion = 0;
    // The letter counts only after "=" or a rank digit, as in "e8=Q" or "e7e8q".
    if (s.size() > start + 2 && promotion_of(s.back()) != 0 &&
        (s[s.size() - 2] == '=' || (s[s.size() - 2] >= '1' && s[s.size() - 2] <= '8'))) {
        promotion = promotion_of(s.back());
        s.pop_back();
    }
    // What is left: [file][rank] of the origin, then the target square, with
    // any "x", "-", ":" or "=" between.
    std::string squares;
    for (size_t i = start; i < s.size(); i++)
        if (std::strchr("x-:=", s[i]) == nullptr) squares += s[i];
    if (squares.size() < 2 || squares.size() > 4) return MoveNone;
    const char tf = squares[squares.size() - 2], tr = squares[squares.size() - 1];
    if (tf < 'a' || tf > 'h' || tr < '1' || tr > '8') return MoveNone;
    const int to = square_make(tf - 'a', tr - '1');
    int from_file = -1, from_rank = -1;
    for (size_t i = 0; i + 2 < squares.size(); i++) {
        const char c = squares[i];
        // A file must come before a rank, and neither may appear twice.
        if (c >= 'a' && c <= 'h' && from_file < 0 && from_rank < 0)
            from_file = c - 'a';
        else if (c >= '1' && c <= '8' && from_rank < 0)
            from_rank = c - '1';
        else
            return MoveNone;
    }
    // A pawn named by its target alone steps straight ahead.
    if (kind == KindPawn && from_file < 0) from_file = tf - 'a';
    Move found = MoveNone;
    for (int i = 0; i < legal.size; i++) {
        const Move m = legal.move[i];
        const int from = move_from(m);
        // Text without a piece letter matches pawns only, so "g1f3" for a knight finds nothing
        // here and goes on to the coordinate reading below.
        if (move_to(m) != to || piece_kind[board.squares[from]] != kind) continue;
        if (from_file >= 0 && square_column(from) - FileA != from_file) continue;
        if (from_rank >= 0 && square_row(from) - Row1 != from_rank) continue;
        // A promoting move needs its piece named, and a named piece rules out every other move.
        if (move_promotes(m) ? move_flags(m) != promotion : promotion != 0) continue;
        if (found != MoveNone) return MoveNone; // ambiguous
        found = m;
    }
    // The fallback takes the original text because s has lost its promotion letter; five
    // characters fit the longest coordinate move, "e7e8q".
    if (found != MoveNone) return found;
    // Coordinates with the king's castling written as taking its own rook.
    return std::strlen(text) <= 5 ? legal_move_named(text, board, legal) : MoveNone;
}
