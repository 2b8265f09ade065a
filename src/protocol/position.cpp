// The "position" command's text: a starting FEN and a list of moves.
#include <cstring>

#include "position/legal.h"
#include "position/make.h"
#include "protocol/uci.h"

namespace {

// Reads the move list after "moves ": four characters, a fifth when it is
// neither a space nor the end, then any number of spaces. Stops at the
// first move that is malformed or not legal in the position reached.
void position_play_moves(Board& board, const char* text) {
    const char* p = text;
    while (*p != '\0') {
        char move_text[6] = {};
        int length = 0;
        while (length < 4 && p[length] != '\0') length++;
        if (length < 4) return;
        std::memcpy(move_text, p, 4);
        p += 4;
        if (*p != ' ' && *p != '\0') move_text[4] = *p++;
        Move m = move_from_text(move_text, board);
        if (m == MoveNone) return;
        MoveList legal;
        generate_legal(legal, board);
        if (!movelist_contains(legal, m)) return;
        UndoInfo undo;
        move_make(board, m, undo);
        board_trim_history(board);
        while (*p == ' ') p++;
    }
}

} // namespace

bool position_from_text(Board& board, const char* text) {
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
