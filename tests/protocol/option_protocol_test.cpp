// An option change through the running program: whatever the order of
// "setoption" and "position", and whatever was searched before it, the next
// search is the one a fresh engine makes with the option already set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/engine_process.h"

namespace {

// White a pawn up with a passed pawn, both kings under attack: every
// evaluation option moves the score.
const std::string position =
    "position fen r4rk1/pp3ppp/2n1bq2/3P4/N1B5/5Q2/PP3PPP/R4RK1 b - - 0 14";
const std::string go = "go depth 3\n";

struct OptionCase {
    const char* name;
    const char* value;
    const char* default_value;
};

const OptionCase evaluation_options[] = {
    {"Material", "60", "100"},        {"Kavo Exchange Bonus", "90", "20"},
    {"Piece Activity", "170", "100"}, {"Piece Square Tables", "40", "100"},
    {"King Safety", "180", "100"},    {"Pawn Structure", "30", "100"},
    {"Passed Pawns", "200", "100"},
};

std::string setoption(const char* name, const char* value) {
    return std::string("setoption name ") + name + " value " + value + "\n";
}

} // namespace

TEST(OptionChange, EitherOrderGivesTheSameSearch) {
    for (const OptionCase& option : evaluation_options) {
        const std::string set = setoption(option.name, option.value);
        const std::vector<std::string> expected = search_reports(set + position + "\n" + go);
        ASSERT_GT(expected.size(), 1u) << option.name;
        // The game position was set up before the change.
        EXPECT_EQ(search_reports(position + "\n" + set + go), expected) << option.name;
        // A search with the old weights came before, and the table was
        // cleared by a new game.
        EXPECT_EQ(search_reports(position + "\n" + go + "ucinewgame\n" + set + go, 2), expected)
            << option.name;
    }
}

// The same short game twice, with a game under other weights between them:
// after "ucinewgame" and the weights set back, every iteration searches the
// same nodes as the first time.
TEST(OptionChange, GamesAfterUcinewgameSearchTheSameNodes) {
    const std::string game = "position startpos moves e2e4 e7e5 g1f3 b8c6\n" + go +
                             "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6\n" + go;
    std::string others, defaults;
    for (const OptionCase& option : evaluation_options) {
        others += setoption(option.name, option.value);
        defaults += setoption(option.name, option.default_value);
    }
    const std::string first = "ucinewgame\n" + game;
    const std::string between = "ucinewgame\n" + others + game + defaults;
    for (int search = 1; search <= 2; search++) {
        std::vector<std::string> expected = search_reports(first, search);
        ASSERT_GT(expected.size(), 1u);
        EXPECT_EQ(search_reports(first + between + first, 4 + search), expected)
            << "search " << search;
    }
}
