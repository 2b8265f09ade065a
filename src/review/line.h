// A game's main line played on the engine's board: its moves in SAN, and
// each position as the engines are sent it, or its score when the game has
// ended there.
#pragma once

#include <string>
#include <vector>

#include "position/move.h"
#include "review/book_probe.h"
#include "review/pgn_read.h"
#include "review/rules.h"

struct LinePly {
    Move move = MoveNone;
    std::string san;  // as the writer writes it
    size_t token = 0; // the move's token in the game
    bool only = false;
    bool book = false;
};

struct LinePosition {
    // After "position ": the FEN of the last position a repetition could
    // reach back to, and the moves since, so that the engine knows them.
    std::string engine_text;
    bool searched = true; // false where the game has ended: then score holds
    Score score;
    int side = 0; // the side to move
};

struct ReviewLine {
    std::string start_fen;
    int first_ply = 0; // of the first move: 0 is White's first of a game from move 1
    std::vector<LinePly> plies;
    std::vector<LinePosition> positions; // the start, then one after each move
};

// Games longer than this many plies are not read.
constexpr int LinePlyLimit = 3000;

// Plays the game's main line. False, with the problem named, when the game
// cannot be played: a variant, a bad FEN tag, a move that is not legal.
bool line_build(const PgnGame& game, const ReviewBook* book, ReviewLine& line,
                std::string& problem);

// The board of the game's start (its FEN checked by line_build).
void line_start_board(const ReviewLine& line, Board& board);

// "12." for White's move at the ply, "12..." for Black's.
std::string move_number_text(int ply);

// True when neither side can ever mate: no pawn, rook or queen, and the
// minor pieces too few (a lone knight against a bare king) or all bishops
// on squares of one colour.
bool position_is_dead(const Board& board);
