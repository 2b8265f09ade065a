// Playing a game's main line: the start from its FEN tag, each move read as
// SAN and checked against the legal moves, each position's text for the
// engines and the scores of the positions where the game has ended.
#include "review/line.h"

#include <cctype>

#include "position/legal.h"
#include "position/make.h"
#include "review/fen.h"
#include "review/san.h"

namespace {

// Positions more than this many plies back are not sent: the fifty-move
// rule has ended the game before a repetition could reach them.
constexpr int RepetitionReach = 100;

bool standard_variant(const PgnGame& game) {
    const std::string* variant = pgn_tag(game, "Variant");
    if (variant == nullptr) return true;
    std::string v;
    for (char c : *variant) v += char(std::tolower(static_cast<unsigned char>(c)));
    return v.empty() || v == "standard" || v == "chess" || v == "normal" || v == "from position";
}

// The score of a position where the game has ended, or false when it goes
// on: mated (by the side that gave mate), stalemate and dead positions 0.
bool ended_score(Board& board, Score& score) {
    bool mate = false;
    if (legal_move_count(board, mate) == 0) {
        score = mate ? score_mate(0, board.side ^ 1) : score_cp(0);
        return true;
    }
    if (position_is_dead(board)) {
        score = score_cp(0);
        return true;
    }
    return false;
}

std::string coordinate_text(Move m) {
    char text[8];
    move_to_text(m, text, sizeof text);
    return text;
}

} // namespace

std::string move_number_text(int ply) {
    return std::to_string(ply / 2 + 1) + (ply % 2 == 0 ? "." : "...");
}

bool position_is_dead(const Board& board) {
    const int* n = board.piece12_count;
    if (n[WhitePawn12] + n[BlackPawn12] + n[WhiteRook12] + n[BlackRook12] + n[WhiteQueen12] +
            n[BlackQueen12] >
        0)
        return false;
    const int knights = n[WhiteKnight12] + n[BlackKnight12];
    const int bishops = n[WhiteBishop12] + n[BlackBishop12];
    if (knights + bishops <= 1) return true;
    if (knights > 0) return false;
    bool dark = false, light = false;
    for (int colour : {White, Black})
        for (const int* sq = board.piece_list[colour]; *sq != SquareNone; sq++)
            if (piece_kind[board.squares[*sq]] == KindBishop)
                (square_is_dark(*sq) ? dark : light) = true;
    return !(dark && light);
}

void line_start_board(const ReviewLine& line, Board& board) {
    board_from_fen(board, line.start_fen.c_str());
}

bool line_build(const PgnGame& game, const ReviewBook* book, ReviewLine& line,
                std::string& problem) {
    line = ReviewLine{};
    if (!standard_variant(game)) {
        problem = "variant \"" + *pgn_tag(game, "Variant") + "\" is not standard chess";
        return false;
    }
    const std::string* fen_tag = pgn_tag(game, "FEN");
    line.start_fen = fen_tag != nullptr ? *fen_tag : StartFen;
    if (const char* why = fen_problem(line.start_fen.c_str())) {
        problem = std::string("bad FEN tag: ") + why;
        return false;
    }
    Board board;
    line_start_board(line, board);
    const int fullmove = fen_fullmove(line.start_fen.c_str());
    line.first_ply = 2 * (fullmove - 1) + board.side;

    std::vector<std::string> fens;        // of every position
    std::vector<std::string> coordinates; // of every move
    int anchor = 0;                       // the last position a repetition reaches
    bool in_book = book != nullptr && book->open;
    int depth = 0;
    for (size_t t = 0;; t++) {
        const int k = int(line.positions.size());
        fens.push_back(fen_of(board, (line.first_ply + k) / 2 + 1));
        if (board.halfmove_clock == 0) anchor = k;
        if (k - anchor > RepetitionReach) anchor = k - RepetitionReach;
        LinePosition position;
        position.side = board.side;
        position.engine_text = "fen " + fens[size_t(anchor)];
        for (int i = anchor; i < k; i++)
            position.engine_text += (i == anchor ? " moves " : " ") + coordinates[size_t(i)];
        position.searched = !ended_score(board, position.score);
        line.positions.push_back(std::move(position));

        // The next main-line move.
        for (; t < game.tokens.size(); t++) {
            const PgnToken& token = game.tokens[t];
            if (depth == 0 && token.kind == PgnTokenKind::Move) break;
            if (token.kind == PgnTokenKind::VariationStart && depth++ == 0 && k == 0) {
                problem = "a variation before the first move";
                return false;
            }
            if (token.kind == PgnTokenKind::VariationEnd) depth--;
        }
        if (t >= game.tokens.size()) return true;
        const std::string& text = game.tokens[t].text;
        if (k >= LinePlyLimit) {
            problem = "more than " + std::to_string(LinePlyLimit) + " plies";
            return false;
        }
        const Move m = san_read(board, text.c_str());
        if (m == MoveNone) {
            problem = "illegal move " + move_number_text(line.first_ply + k) + " " + text;
            return false;
        }
        LinePly ply;
        ply.move = m;
        ply.token = t;
        ply.san = san_of(board, m);
        bool mate = false;
        ply.only = legal_move_count(board, mate) == 1;
        if (in_book) in_book = ply.book = review_book_has(*book, board, m);
        line.plies.push_back(std::move(ply));
        coordinates.push_back(coordinate_text(m));
        UndoInfo undo;
        move_make(board, m, undo);
        board_trim_history(board);
    }
}
