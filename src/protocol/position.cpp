// The "position" command's text: a starting FEN and a list of moves.
#include "protocol/position.h"

#include <cstring>

#include "core/output.h"
#include "position/legal.h"
#include "position/make.h"
#include "protocol/input.h"

namespace {

// The words of the text joined by single spaces, the ends trimmed: the FEN
// reader and the move list then see one space between fields.
void words_join(const char* text, char* out, int size) {
    int length = 0;
    for (const char* p = text; *p != '\0' && length < size - 1; p++) {
        if (*p == ' ' && (length == 0 || out[length - 1] == ' ')) continue;
        out[length++] = *p;
    }
    if (length > 0 && out[length - 1] == ' ') length--;
    out[length] = '\0';
}

// Some interfaces write castling as the king taking its own rook (e1h1,
// e8a8): read as the king's two-file step when the king stands on e1/e8.
// The legal move list then decides whether that castling exists.
void castle_text_translate(char* text, const Board& board) {
    char rank = board.side == White ? '1' : '8';
    int king = board.side == White ? WhiteKing : BlackKing;
    if (text[4] != '\0' || text[0] != 'e' || text[1] != rank || text[3] != rank) return;
    if (text[2] != 'h' && text[2] != 'a') return;
    if (board.squares[square_make(4, rank - '1')] != king) return;
    text[2] = text[2] == 'h' ? 'g' : 'c';
}

// The first move not played is reported with its word, as much as fits.
void move_report(const char* word) {
    int length = 0;
    while (word[length] != '\0' && word[length] != ' ' && length < 32) length++;
    error_report("position(): illegal move \"%.*s\"\n", length, word);
}

// Reads the move list after "moves ": four characters, a fifth when it is
// neither a space nor the end, then a space. Stops at the first move that is
// malformed or not legal in the position reached.
void position_play_moves(Board& board, const char* text) {
    const char* p = text;
    while (*p != '\0') {
        char move_text[6] = {};
        int length = 0;
        while (length < 4 && p[length] != '\0') length++;
        if (length < 4) return move_report(p);
        std::memcpy(move_text, p, 4);
        if (p[4] != ' ' && p[4] != '\0') move_text[4] = p[4];
        MoveList legal;
        generate_legal(legal, board);
        Move m = legal_move_named(move_text, board, legal);
        if (m == MoveNone) return move_report(p);
        p += move_text[4] != '\0' ? 5 : 4;
        UndoInfo undo;
        move_make(board, m, undo);
        board_trim_history(board);
        while (*p == ' ') p++;
    }
}

} // namespace

Move legal_move_named(const char* text, const Board& board, const MoveList& legal) {
    size_t length = std::strlen(text);
    if (length < 4 || length > 5) return MoveNone;
    char move_text[6] = {};
    std::memcpy(move_text, text, length);
    Move m = move_from_text(move_text, board);
    if (m != MoveNone && movelist_contains(legal, m)) return m;
    castle_text_translate(move_text, board);
    m = move_from_text(move_text, board);
    return m != MoveNone && movelist_contains(legal, m) ? m : MoveNone;
}

bool position_from_text(Board& board, const char* line) {
    static char text[LineBufferSize];
    words_join(line, text, sizeof text);
    const char* fen = std::strstr(text, "fen ");
    const char* moves = std::strstr(text, "moves ");
    bool ok;
    if (fen != nullptr) {
        fen += 4;
        if (moves != nullptr && moves > fen) {
            // The FEN ends just before "moves ".
            char buffer[LineBufferSize];
            size_t length = size_t(moves - fen) - 1;
            if (length >= sizeof buffer) length = sizeof buffer - 1;
            std::memcpy(buffer, fen, length);
            buffer[length] = '\0';
            ok = board_from_fen(board, buffer);
        } else {
            ok = board_from_fen(board, fen);
        }
    } else {
        ok = board_from_fen(board, StartFen);
    }
    if (ok && moves != nullptr) position_play_moves(board, moves + 6);
    return ok;
}
