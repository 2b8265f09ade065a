// The rules of the game review, the same as the page's: winning chances,
// each move's judgement, accuracy and loss, and each side's accuracy and
// average loss over a game. Pure functions over scores; nothing here runs
// an engine.
#pragma once

#include <string>
#include <vector>

// A position's score from White's side: centipawns, or a mate for a side
// in a number of moves (0: the position is mated, the winner having given
// mate).
struct Score {
    bool mate = false;
    int value = 0;  // centipawns from White's side, or the moves to the mate
    int winner = 0; // White or Black, for a mate
};

inline Score score_cp(int cp) {
    return Score{false, cp, 0};
}
inline Score score_mate(int moves, int winner) {
    return Score{true, moves, winner};
}

// White's winning chances, -1 .. 1: lichess's curve over the centipawns
// held to -1000 .. 1000; a mate counts as 1 for its winner.
double winning_chances(const Score& score);
// White's Win%, 0 .. 100.
double win_percent(const Score& score);

enum class Judgement { None, Book, Inaccuracy, Mistake, Blunder };
enum class MateChange { None, Created, Lost };

// What the engine's search and the board tell of one move.
struct MoveFacts {
    int mover = 0;     // White or Black
    Score before;      // the position before the move
    Score after;       // and after it
    bool only = false; // the only legal move
    bool book = false; // still in the opening book
    bool best = false; // the best move the search of the position before found
};

struct MoveReview {
    Judgement judgement = Judgement::None;
    MateChange mate = MateChange::None;
    double accuracy = 100; // 0 .. 100
    int loss = 0;          // centipawns, never below 0
};

MoveReview move_review(const MoveFacts& facts);

// The move's accuracy from the mover's Win% before and after it.
double move_accuracy(double before, double after);

// A side's figures over a game; moves 0 when the side made none.
struct SideReview {
    int moves = 0;
    double accuracy = 0;
    int average_loss = 0;
};

// Both sides' accuracy and average loss (the mean rounded, a half up), from
// the scores of every position of the game (the start first) and the side
// that made the first move.
void game_review(int first_mover, const std::vector<Score>& scores, SideReview sides[2]);

// The NAG of a judgement ($6, $2, $4; 0 for none and book) and its word
// ("Inaccuracy", "Mistake", "Blunder").
int judgement_nag(Judgement judgement);
const char* judgement_word(Judgement judgement);
// "Checkmate is now unavoidable" and "Lost forced checkmate sequence".
const char* mate_change_text(MateChange mate);

// The score as a PGN [%eval] value: "0.17", "-1.50", "#3", "#-3".
std::string eval_text(const Score& score);
