// Move ordering: the ordering values, the killers and history, and the
// staged picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "position/tree_walk.h"
#include "search/picker.h"
#include "search/thread.h"
#include "test_util.h"

namespace {

MoveList list_of(const Board& board, std::initializer_list<const char*> moves) {
    MoveList list;
    list.size = 0;
    for (const char* text : moves) movelist_add(list, text_move(board, text));
    return list;
}

// The thread's board stands at the node, as the search leaves it.
Board& node_board(const char* fen) {
    Board& board = thread_context[0].board;
    board = test_board(fen);
    history_clear(thread_context[0]);
    return board;
}

HistoryTables& tables() {
    return thread_context[0].tables;
}

const char* const OrderFen = "r3k3/1P6/4p3/3pP3/2Q5/8/8/4K2R w K d6 0 1";

} // namespace

// The list sorted, as move texts.
static std::vector<std::string> order_of(MoveList& list) {
    movelist_sort(list);
    std::vector<std::string> out;
    for (int i = 0; i < list.size; i++) {
        char text[8];
        move_to_text(list.move[i], text, sizeof text);
        out.push_back(text);
    }
    return out;
}

// One order for every kind of move: the TT move, captures that do not lose
// by victim then attacker, killers, quiet moves by history, then the
// losing captures and under-promotions.
TEST(Ordering, ScoreAllMovesOrder) {
    Board& board = node_board(OrderFen);
    tables().killers[5][0] = uint16_t(text_move(board, "e1d1"));
    tables().killers[5][1] = uint16_t(text_move(board, "h1g1"));
    tables().history[history_index(text_move(board, "e1f1"), board)] = 300;
    MoveList list = list_of(board, {"b7a8q", "b7a8n", "b7b8q", "b7b8r", "e5d6", "c4d5", "c4c5",
                                    "e1d1", "h1g1", "e1f1", "e1g1", "c4e6"});
    score_all_moves(thread_context[0], list, 5, text_move(board, "c4c5"));
    const std::vector<std::string> expected = {"c4c5", "b7a8q", "e5d6",  "c4e6", "e1d1",  "h1g1",
                                               "e1f1", "e1g1",  "b7a8n", "c4d5", "b7b8q", "b7b8r"};
    EXPECT_EQ(order_of(list), expected);
}

namespace {

// Every move of the list valued by capture_value.
void values_of_captures(MoveList& list, const Board& board) {
    for (int i = 0; i < list.size; i++) list.value[i] = int16_t(capture_value(list.move[i], board));
}

} // namespace

// Captures by victim, then attacker; promotions without a capture last,
// the queen first.
TEST(Ordering, CaptureOrder) {
    Board& board = node_board(OrderFen);
    MoveList captures = list_of(board, {"b7b8n", "c4d5", "b7b8q", "e5d6", "b7a8q"});
    values_of_captures(captures, board);
    const std::vector<std::string> expected = {"b7a8q", "e5d6", "c4d5", "b7b8q", "b7b8n"};
    EXPECT_EQ(order_of(captures), expected);
    // Same victim, same attacker: the same value.
    MoveList pair = list_of(board, {"c4d5", "c4e6"});
    values_of_captures(pair, board);
    EXPECT_EQ(pair.value[0], pair.value[1]);
}

// The valued capture generator gives generate_captures' moves in the same
// order, each with its capture_value, at every node of small trees.
TEST(Ordering, ValuedCapturesMatchGeneratorAndValues) {
    for (const char* fen : walk_positions) {
        Board board = test_board(fen);
        walk_tree(board, 2, [](Board& b) {
            MoveList plain, valued;
            generate_captures(plain, b);
            generate_captures_valued(valued, b);
            ASSERT_EQ(valued.size, plain.size);
            for (int i = 0; i < plain.size; i++) {
                ASSERT_EQ(valued.move[i], plain.move[i]);
                ASSERT_EQ(valued.value[i], capture_value(plain.move[i], b));
            }
        });
    }
}

// The good-capture test: cheap value test first, exchange value otherwise,
// never an under-promotion.
TEST(Ordering, CaptureIsGood) {
    Board& board = node_board(OrderFen);
    const struct {
        const char* move;
        bool good;
    } cases[] = {
        {"b7a8q", true}, {"b7a8r", false}, {"b7b8q", false}, {"e5d6", true},
        {"c4d5", false}, {"c4e6", true},   {"b7b8n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(capture_is_good(text_move(board, c.move), board), c.good) << c.move;
    Board& safe = node_board("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(capture_is_good(text_move(safe, "b7b8q"), safe));
    EXPECT_FALSE(capture_is_good(text_move(safe, "b7b8n"), safe));
}

TEST(Ordering, KillersAndHistoryRatio) {
    Board& board = node_board("4k3/8/8/p7/8/8/8/R3K1N1 w - - 0 1");
    Move a = text_move(board, "a1a2"), b = text_move(board, "g1f3"), c = text_move(board, "e1d2");
    Move capture = text_move(board, "a1a5");
    EXPECT_EQ(history_ratio(thread_context[0], a), HistoryMax);

    // a and the capture were tried before b cut off
    MoveList played = list_of(board, {"a1a2", "a1a5", "g1f3"});
    history_update(thread_context[0], b, 3, 7, played, true);
    EXPECT_EQ(history_ratio(thread_context[0], a), 8192);
    EXPECT_EQ(history_ratio(thread_context[0], b), HistoryMax);
    EXPECT_EQ(tables().history_total[history_index(capture, board)], 1);
    EXPECT_EQ(tables().history[history_index(b, board)], 9);
    EXPECT_EQ(tables().killers[7][0], b);
    EXPECT_EQ(tables().killers[7][1], 0);

    // a best move without a cut-off credits history and killers only
    history_update(thread_context[0], c, 2, 7, played, false);
    EXPECT_EQ(tables().history[history_index(c, board)], 4);
    EXPECT_EQ(history_ratio(thread_context[0], c), HistoryMax);
    EXPECT_EQ(tables().killers[7][0], c);
    EXPECT_EQ(tables().killers[7][1], b);
    history_update(thread_context[0], c, 2, 7, played, false); // already first: killers unchanged
    EXPECT_EQ(tables().killers[7][0], c);
    EXPECT_EQ(tables().killers[7][1], b);

    history_clear(thread_context[0]);
    EXPECT_EQ(tables().killers[7][0], 0);
    EXPECT_EQ(tables().history[history_index(c, board)], 0);
    EXPECT_EQ(history_ratio(thread_context[0], a), HistoryMax);
}

// Passing 16383 halves the whole history table, rounding up; a count above
// it halves that index's hit and total.
TEST(Ordering, HistoryHalving) {
    Board& board = node_board("4k3/8/8/8/8/8/8/R3K1N1 w - - 0 1");
    Move a = text_move(board, "a1a2"), b = text_move(board, "g1f3");
    int ia = history_index(a, board), ib = history_index(b, board);
    tables().history[ia] = 5;
    tables().history[ib] = 16000;
    MoveList played = list_of(board, {"g1f3"});
    history_update(thread_context[0], b, 19, 0, played, false); // 16361: no halving yet
    EXPECT_EQ(tables().history[ia], 5);
    history_update(thread_context[0], b, 5, 0, played, false); // 16386
    EXPECT_EQ(tables().history[ib], 8193);
    EXPECT_EQ(tables().history[ia], 3);
    EXPECT_EQ(tables().history[0], 0);

    tables().history_hit[ib] = 100;
    tables().history_total[ib] = 16383;
    history_update(thread_context[0], b, 1, 0, played, true);
    EXPECT_EQ(tables().history_hit[ib], 51);
    EXPECT_EQ(tables().history_total[ib], 8192);
}

namespace {

const char* const StageFen = "r3k3/1P6/4n3/8/3p4/2P5/8/3Q3K w - - 0 1";

struct Picked {
    Move move;
    int ratio;
};

// Every move the picker offers, with the ratio it reported.
std::vector<Picked> pick_all(SortState& state) {
    std::vector<Picked> out;
    while (Move m = sort_next(thread_context[0], state)) out.push_back({m, state.ratio});
    return out;
}

std::vector<Move> moves_of(const std::vector<Picked>& picked) {
    std::vector<Move> out;
    for (const Picked& p : picked) out.push_back(p.move);
    return out;
}

std::vector<Move> texts(const Board& board, std::initializer_list<const char*> moves) {
    std::vector<Move> out;
    for (const char* text : moves) out.push_back(text_move(board, text));
    return out;
}

} // namespace

// TT move, good captures, killers, quiet moves by history (ties in generation
// order), then the bad captures and under-promotions in the order met.
TEST(Picker, StageOrder) {
    Board& board = node_board(StageFen);
    Checkers checkers;
    checkers_find(board, checkers);
    tables().killers[3][0] = uint16_t(text_move(board, "h1g1"));
    tables().killers[3][1] = uint16_t(text_move(board, "g2g3")); // no man on g2
    Move push = text_move(board, "c3c4"), slide = text_move(board, "d1h5");
    tables().history[history_index(push, board)] = 50;
    tables().history[history_index(slide, board)] = 20;
    tables().history_total[history_index(push, board)] = 2;
    tables().history_total[history_index(text_move(board, "h1g1"), board)] = 2;

    SortState state;
    Move tt = text_move(board, "d1d3");
    sort_init(thread_context[0], state, checkers, 3, tt);
    std::vector<Picked> picked = pick_all(state);

    std::vector<Move> expected = texts(board, {"d1d3", "b7a8q", "c3d4", "h1g1", "c3c4", "d1h5"});
    MoveList quiets;
    generate_quiets(quiets, board);
    for (int i = 0; i < quiets.size; i++) {
        Move m = quiets.move[i];
        if (m != tt && m != push && m != slide && m != text_move(board, "h1g1"))
            expected.push_back(m);
    }
    for (Move m :
         texts(board, {"b7a8n", "b7a8r", "b7a8b", "d1d4", "b7b8q", "b7b8r", "b7b8b", "b7b8n"}))
        expected.push_back(m);
    EXPECT_EQ(moves_of(picked), expected);

    MoveList legal;
    generate_legal(legal, board);
    EXPECT_EQ(int(picked.size()), legal.size);
    for (const Picked& p : picked) EXPECT_EQ(p.ratio, p.move == push ? 8192 : HistoryMax) << p.move;
}

// A capture as TT move comes first and only once; a TT move that is not a
// move of the position is dropped.
TEST(Picker, TransMoveChecked) {
    Board& board = node_board(StageFen);
    Checkers checkers;
    checkers_find(board, checkers);
    SortState state;
    sort_init(thread_context[0], state, checkers, 3, text_move(board, "c3d4"));
    std::vector<Move> picked = moves_of(pick_all(state));
    ASSERT_GE(picked.size(), 3u);
    EXPECT_EQ(picked[0], text_move(board, "c3d4"));
    EXPECT_EQ(picked[1], text_move(board, "b7a8q"));
    EXPECT_EQ(std::count(picked.begin(), picked.end(), text_move(board, "c3d4")), 1);

    for (const char* bad : {"e2e4", "d1d5", "a8a7"}) {
        sort_init(thread_context[0], state, checkers, 3, text_move(board, bad));
        EXPECT_EQ(sort_next(thread_context[0], state), text_move(board, "b7a8q")) << bad;
    }
}

// In check every legal evasion is listed at once, by its ordering value.
TEST(Picker, EvasionOrder) {
    Board& board = node_board("4k3/8/3p4/4r3/2N5/8/7Q/4K3 w - - 0 1");
    Checkers checkers;
    checkers_find(board, checkers);
    tables().killers[2][0] = uint16_t(text_move(board, "c4e3"));
    tables().killers[2][1] = uint16_t(text_move(board, "e1d1"));
    tables().history[history_index(text_move(board, "e1d2"), board)] = 100;
    SortState state;
    sort_init(thread_context[0], state, checkers, 2, text_move(board, "e1f2"));
    EXPECT_EQ(moves_of(pick_all(state)),
              texts(board, {"e1f2", "c4e5", "c4e3", "e1d1", "e1d2", "e1f1", "h2e2", "h2e5"}));
}

TEST(Picker, QuiescenceStages) {
    Board& board = node_board(StageFen);
    Checkers checkers;
    checkers_find(board, checkers);
    SortState state;
    sort_init_qs(state, board, checkers, true);
    // Qa4+ loses the queen to the rook, Qh5+ is safe
    EXPECT_EQ(moves_of(pick_all(state)), texts(board, {"b7a8q", "c3d4", "d1h5"}));
    sort_init_qs(state, board, checkers, false);
    EXPECT_EQ(moves_of(pick_all(state)), texts(board, {"b7a8q", "c3d4"}));

    Board& check = node_board("4k3/8/3p4/4r3/2N5/8/7Q/4K3 w - - 0 1");
    checkers_find(check, checkers);
    sort_init_qs(state, check, checkers, true);
    EXPECT_EQ(moves_of(pick_all(state)),
              texts(check, {"c4e5", "h2e5", "e1d1", "e1f1", "e1d2", "e1f2", "h2e2", "c4e3"}));
}
