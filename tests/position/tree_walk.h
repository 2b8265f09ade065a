// Helpers for the move tests: walking the legal move tree, comparing boards
// and listing moves as text.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "position/legal.h"
#include "position/make.h"

// Calls visit(board) at every node of the legal move tree down to depth
// plies (the root included), making and unmaking the moves on board.
template <class Visit> void walk_tree(Board& board, int depth, Visit&& visit) {
    visit(board);
    if (depth == 0) return;
    MoveList list;
    generate_legal(list, board);
    for (int i = 0; i < list.size; i++) {
        UndoInfo undo;
        move_make(board, list.move[i], undo);
        walk_tree(board, depth - 1, visit);
        move_unmake(board, list.move[i], undo);
    }
}

// Positions rich in checks, pins, castling, en passant and promotions.
inline const char* const walk_positions[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
    "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1",
};

// The first field in which two boards differ, or "" when they agree. The
// key_history slot at history_count and list slots behind the terminating 0
// are not compared: unmaking leaves them stale and nothing reads them.
inline std::string board_difference(const Board& a, const Board& b) {
    auto same = [](const int* x, const int* y, int n) { return std::equal(x, x + n, y); };
    if (!same(a.squares, b.squares, 256)) return "squares";
    if (a.occupied != b.occupied) return "occupied";
    if (a.men_of[White] != b.men_of[White] || a.men_of[Black] != b.men_of[Black]) return "men_of";
    if (!same(a.list_pos, b.list_pos, 256)) return "list_pos";
    for (int c = White; c <= Black; c++) {
        if (a.piece_count[c] != b.piece_count[c]) return "piece_count";
        if (a.pawn_count[c] != b.pawn_count[c]) return "pawn_count";
        if (!same(a.piece_list[c], b.piece_list[c], a.piece_count[c] + 1)) return "piece_list";
        if (!same(a.pawn_list[c], b.pawn_list[c], a.pawn_count[c] + 1)) return "pawn_list";
        if (!same(a.pawn_file_bits[c], b.pawn_file_bits[c], 16)) return "pawn_file_bits";
    }
    if (a.total_count != b.total_count) return "total_count";
    if (!same(a.piece12_count, b.piece12_count, Piece12Count)) return "piece12_count";
    if (a.side != b.side) return "side";
    if (a.castle_flags != b.castle_flags) return "castle_flags";
    if (a.en_passant_square != b.en_passant_square) return "en_passant_square";
    if (a.halfmove_clock != b.halfmove_clock) return "halfmove_clock";
    if (a.history_count != b.history_count) return "history_count";
    if (a.opening_psq != b.opening_psq) return "opening_psq";
    if (a.endgame_psq != b.endgame_psq) return "endgame_psq";
    if (a.key != b.key) return "key";
    if (a.pawn_key != b.pawn_key) return "pawn_key";
    if (a.material_key != b.material_key) return "material_key";
    if (!std::equal(a.key_history, a.key_history + a.history_count, b.key_history))
        return "key_history";
    return "";
}

inline std::string move_text(Move m) {
    char text[8];
    move_to_text(m, text, sizeof text);
    return text;
}

// The moves of a list as text, in list order.
inline std::vector<std::string> list_texts(const MoveList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.size; i++) texts.push_back(move_text(list.move[i]));
    return texts;
}

inline std::vector<Move> list_moves(const MoveList& list) {
    return std::vector<Move>(list.move, list.move + list.size);
}

inline std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        if (end > pos) words.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return words;
}
