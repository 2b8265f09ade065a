// The review's rules against the table of cases the page's review reads
// too: each move's judgement, mate text, accuracy and loss, and each
// game's accuracy and average loss per side.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "position/board.h"
#include "review/rules.h"

namespace {

// Runs rows of a text table through the review rules. rows picks the lines of one kind, each table
// test turns the leading columns into scores and facts, and the trailing columns are compared with
// what the rules return, enums by way of the table's words. A score is cp:N or a mate whose sign
// names the side; #+0 and #-0 are matched as whole texts because an integer zero would lose that
// sign.
Score score_of(const std::string& text) {
    if (text.rfind("cp:", 0) == 0) return score_cp(std::stoi(text.substr(3)));
    if (text == "#+0") return score_mate(0, White);
    if (text == "#-0") return score_mate(0, Black);
    const int n = std::stoi(text.substr(1));
    return score_mate(n < 0 ? -n : n, n < 0 ? Black : White);
}

const char* judgement_name(Judgement j) {
    switch (j) {
    case Judgement::Book:
        return "book";
    case Judgement::Inaccuracy:
        return "inaccuracy";
    case Judgement::Mistake:
        return "mistake";
    case Judgement::Blunder:
        return "blunder";
    default:
        return "none";
    }
}

const char* mate_name(MateChange m) {
    return m == MateChange::Created ? "created" : m == MateChange::Lost ? "lost" : "-";
}

// Keeps the lines whose first word is the kind; blank lines are dropped before that word is read.
// A file that cannot be opened gives no rows, which the size assertions in the tests turn into a
// failure.
std::vector<std::vector<std::string>> rows(const char* kind) {
    std::ifstream file(KAVO_SOURCE_DIR "/tests/data/review-cases.txt");
    std::vector<std::vector<std::string>> out;
    for (std::string line; std::getline(file, line);) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (!words.empty() && words[0] == kind) out.push_back(words);
    }
    return out;
}

} // namespace

TEST(ReviewRules, MoveCases) {
    const auto cases = rows("move");
    ASSERT_GT(cases.size(), 20u);
    for (const auto& c : cases) {
        ASSERT_EQ(c.size(), 10u) << c[1];
        MoveFacts f;
        f.mover = c[2] == "w" ? White : Black;
        f.before = score_of(c[3]);
        f.after = score_of(c[4]);
        // One column carries all the flags and is searched for each word, so flags can be combined
        // in any order.
        f.only = c[5].find("only") != std::string::npos;
        f.book = c[5].find("book") != std::string::npos;
        f.best = c[5].find("best") != std::string::npos;
        const MoveReview r = move_review(f);
        EXPECT_STREQ(judgement_name(r.judgement), c[6].c_str()) << c[1];
        EXPECT_STREQ(mate_name(r.mate), c[7].c_str()) << c[1];
        // A tolerance of half a step in the first decimal; the loss below has to match exactly.
        EXPECT_NEAR(r.accuracy, std::stod(c[8]), 0.05) << c[1];
        EXPECT_EQ(r.loss, std::stoi(c[9])) << c[1];
    }
}

TEST(ReviewRules, GameCases) {
    const auto cases = rows("game");
    ASSERT_GT(cases.size(), 4u);
    for (const auto& c : cases) {
        std::vector<Score> scores;
        size_t i = 3;
        // Scores run from column 3 up to "=". Two accuracies follow it, then two losses, each pair
        // indexed by side, so the sides have to number 0 and 1.
        for (; c[i] != "="; i++) scores.push_back(score_of(c[i]));
        SideReview sides[2];
        game_review(c[2] == "w" ? White : Black, scores, sides);
        for (int side : {White, Black}) {
            const std::string& accuracy = c[i + 1 + size_t(side)];
            const std::string& loss = c[i + 3 + size_t(side)];
            // "-" marks a side without moves. It has to be handled before std::stod, which throws
            // on it.
            if (accuracy == "-") {
                EXPECT_EQ(sides[side].moves, 0) << c[1];
                continue;
            }
            EXPECT_NEAR(sides[side].accuracy, std::stod(accuracy), 0.05) << c[1] << " " << side;
            EXPECT_EQ(sides[side].average_loss, std::stoi(loss)) << c[1] << " " << side;
        }
    }
}

TEST(ReviewRules, EvalText) {
    EXPECT_EQ(eval_text(score_cp(17)), "0.17");
    EXPECT_EQ(eval_text(score_cp(-150)), "-1.50");
    // The whole part of -5 / 100 is 0, so the minus sign has to be written separately.
    EXPECT_EQ(eval_text(score_cp(-5)), "-0.05");
    EXPECT_EQ(eval_text(score_cp(0)), "0.00");
    EXPECT_EQ(eval_text(score_mate(3, White)), "#3");
    EXPECT_EQ(eval_text(score_mate(3, Black)), "#-3");
}
