// The annotated PGN, as the page's export writes it: the input's tags with
// the review's own, and after each main-line move its NAG, its [%eval], its
// judgement and the best line, then the input's own comments and
// variations; lines wrapped at 80 columns.
#pragma once

#include <string>
#include <vector>

#include "review/line.h"
#include "review/pgn_read.h"
#include "review/rules.h"

// What the search of one position gave, its score from White's side.
struct PositionResult {
    Score score;
    std::string best;              // the best move in coordinates, empty when none
    std::vector<std::string> line; // the best line in coordinates, the best move first
};

enum class ReviewMode { Evaluations, Full };

// The reviewed game: results holds one entry per position of the line.
std::string pgn_write_reviewed(const PgnGame& game, const ReviewLine& line,
                               const std::vector<PositionResult>& results, ReviewMode mode,
                               const std::string& annotator);

// A game that could not be reviewed: its text unchanged (line ends written
// as "\n"), with "{ kavo-review: not reviewed: WHY }" as the first line of
// its movetext, or before the whole text where its tag section is broken.
std::string pgn_write_unreviewed(const PgnGame& game, const std::string& why);

// The wrapper of the movetext: words joined by spaces in lines of at most
// 80 columns (a longer word stands alone on its line).
std::string pgn_wrap(const std::vector<std::string>& words);
