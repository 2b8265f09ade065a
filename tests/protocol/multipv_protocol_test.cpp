// The MultiPV lines through the running programs, read the way an analysis
// client reads them (python-chess, an interface, the page): for each line
// number the newest "info multipv" line before "bestmove". What it keeps
// must be the deepest the search sent for that number, the lines of one
// depth in score order, and line 1 the move "bestmove" plays.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "position/legal.h"
#include "protocol/engine_process.h"
#include "protocol/position.h"
#include "test_util.h"

namespace {

const char* const programs[] = {KAVO1_PATH, KAVO2_PATH};

// Openings, middlegames, tactics, endgames and mates; a few have fewer
// legal moves than the larger MultiPV counts.
const char* const positions[] = {
    "startpos",
    "startpos moves e2e4",
    "startpos moves h2h3",
    "startpos moves d2d4 g8f6 c2c4",
    "fen rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "fen rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "fen r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "fen rnbqk2r/pppp1ppp/4pn2/8/1bPP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "fen rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "fen r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    "fen 2r3k1/pp3ppp/2n1b3/q2pP3/3P4/P1PB1N2/5PPP/R2Q2K1 w - - 0 18",
    "fen r2q1rk1/pp1bbppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 4 9",
    "fen 3r1rk1/p1q2ppp/1pn1p3/2b5/2P1N3/1P3N2/PB2QPPP/3R1RK1 b - - 0 17",
    "fen 2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "fen r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 7",
    "fen 4r1k1/pp3ppp/2p5/8/2Pq4/1P4P1/P3QP1P/4R1K1 b - - 0 25",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "fen 8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1",
    "fen 8/8/1p1k4/p1p5/P1P5/1P1K4/8/8 w - - 0 1",
    "fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "fen 3k4/R7/8/3KP3/8/8/8/6r1 b - - 0 1",
    "fen 8/8/8/4k3/8/8/2r5/K2Q4 w - - 0 1",
    "fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "fen k7/8/2K5/8/8/8/8/6Q1 w - - 0 1",
    "fen r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 2 3",
    "fen 4k3/8/8/8/8/8/8/r3K3 w - - 0 1",  // three legal moves
    "fen 4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", // two
    "fen 7k/8/8/8/8/8/6r1/7K w - - 0 1",   // one
};

// Builds whose engines run many times slower (sanitizers, no optimisation,
// an emulator) search every fourth position: their faults show on a few.
int position_stride() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__OPTIMIZE__)
    return 4;
#else
    return KAVO_ENGINE_RUNNER[0] != '\0' ? 4 : 1;
#endif
}

int legal_move_count(const char* position) {
    test_engine_setup();
    Board board;
    if (!position_from_text(board, position)) return -1;
    MoveList legal;
    generate_legal(legal, board);
    return legal.size;
}

bool starts_with(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

// One "info multipv" line as a client reads it.
struct PvInfo {
    int number = 0;
    int depth = 0;
    long long score = 0; // mates above and below every centipawn score
    std::vector<std::string> pv;
    std::string text;
};

PvInfo pv_info(const std::string& line) {
    PvInfo info;
    info.text = line;
    info.number = int(info_field(line, "multipv"));
    info.depth = int(info_field(line, "depth"));
    long long mate = info_field(line, "mate");
    if (line.find(" score mate ") != std::string::npos)
        info.score = mate > 0 ? 1000000 - mate : -1000000 - mate;
    else
        info.score = info_field(line, "cp");
    std::istringstream moves(line.substr(line.find(" pv ") + 4));
    for (std::string move; moves >> move;) info.pv.push_back(move);
    return info;
}

// What a client holds once "bestmove" has come.
struct ClientView {
    std::map<int, PvInfo> last;   // the newest line of each number
    std::map<int, int> deepest;   // the greatest depth sent for each number
    std::string bestmove, ponder; // ponder empty when there is none
    bool iteration_done = false;  // an iteration's summary came
};

ClientView client_view(const std::vector<std::string>& lines) {
    ClientView view;
    for (const std::string& line : lines) {
        if (starts_with(line, "bestmove ")) {
            std::istringstream words(line);
            std::string word;
            words >> word >> view.bestmove >> word >> view.ponder;
        }
        if (starts_with(line, "info depth ") && line.find(" seldepth ") != std::string::npos)
            view.iteration_done = true;
        if (!starts_with(line, "info multipv ")) continue;
        PvInfo info = pv_info(line);
        int& deepest = view.deepest[info.number];
        if (info.depth > deepest) deepest = info.depth;
        view.last[info.number] = info;
    }
    return view;
}

// The client's lines against the search's answer. count: the lines there
// must be (MultiPV, or fewer when the root has fewer moves), unless the
// search was stopped before its first iteration had all its lines;
// depth_limit: the depth every line must reach, 0 when the search ended
// elsewhere.
void check_client_view(const ClientView& view, int count, int depth_limit) {
    ASSERT_FALSE(view.last.empty());
    if (view.iteration_done) {
        ASSERT_EQ(int(view.last.size()), count);
    } else {
        ASSERT_LE(int(view.last.size()), count);
    }
    ASSERT_EQ(view.last.begin()->first, 1);
    ASSERT_EQ(view.last.rbegin()->first, int(view.last.size()));

    // The newest line of each number is the deepest sent for it; a later
    // depth fills the numbers from 1, so the depths fall with the number.
    const PvInfo& first = view.last.at(1);
    int above = first.depth;
    for (const auto& [number, line] : view.last) {
        EXPECT_EQ(line.depth, view.deepest.at(number)) << line.text;
        EXPECT_LE(line.depth, above) << line.text;
        above = line.depth;
        if (depth_limit > 0) {
            EXPECT_EQ(line.depth, depth_limit) << line.text;
        }
    }

    // Each line with its own move; the lines of one depth in score order.
    // The moves that share line 1's score and depth: where scores tie, a
    // later line of the same score goes above an earlier one, and
    // "bestmove" keeps the first it found.
    std::set<std::string> moves;
    const PvInfo* previous = nullptr;
    std::map<std::string, const PvInfo*> best_lines;
    for (const auto& [number, line] : view.last) {
        if (previous != nullptr && previous->depth == line.depth) {
            EXPECT_GE(previous->score, line.score) << previous->text << "\n" << line.text;
        }
        EXPECT_TRUE(moves.insert(line.pv.at(0)).second) << line.text;
        if (line.depth == first.depth && line.score == first.score)
            best_lines[line.pv.at(0)] = &line;
        previous = &line;
    }

    // Line 1 is the move played, with its ponder move next; with a tie at
    // the top, one of the tied lines is.
    auto played = best_lines.find(view.bestmove);
    ASSERT_TRUE(played != best_lines.end())
        << "bestmove " << view.bestmove << ", line 1 " << first.text;
    if (best_lines.size() == 1) {
        EXPECT_EQ(view.bestmove, first.pv[0]) << first.text;
    }
    const std::vector<std::string>& pv = played->second->pv;
    EXPECT_EQ(view.ponder, pv.size() > 1 ? pv[1] : "") << played->second->text;
}

// How a search ends: by its own limit, by "stop" at once, or by "stop"
// once the first variation line has gone out (for MultiPV N, after N - 1
// seconds).
enum class End { Limit, StopAtOnce, StopAfterFirstLine };

// Every line of one search, "bestmove" included.
std::vector<std::string> search_lines(StartedEngine& engine, const std::string& go, End end) {
    if (end == End::Limit) return engine.go(go);
    std::vector<std::string> lines;
    EngineProcess& process = engine.process;
    process.send(go);
    if (end == End::StopAtOnce) {
        lines = process.sync().value_or(std::vector<std::string>{});
    } else {
        process.read_until("info multipv ", EngineTimeoutMs, &lines);
    }
    process.send("stop");
    if (!process.read_until("bestmove", EngineTimeoutMs, &lines)) lines.push_back("(none)");
    return lines;
}

struct Case {
    int multipv;
    const char* go;
    End end;
    int depth_limit; // 0: wherever the search ended
};

void run_case(StartedEngine& engine, const Case& c, const char* position) {
    SCOPED_TRACE(std::string("MultiPV ") + std::to_string(c.multipv) + ", " + c.go +
                 (c.end == End::StopAtOnce           ? ", stopped at once"
                  : c.end == End::StopAfterFirstLine ? ", stopped after the first line"
                                                     : "") +
                 ", position " + position);
    const int legal = legal_move_count(position);
    ASSERT_GT(legal, 0);
    engine.process.send("setoption name MultiPV value " + std::to_string(c.multipv));
    engine.process.send(std::string("position ") + position);
    const ClientView view = client_view(search_lines(engine, c.go, c.end));
    // A lone legal move is searched to depth 4 at most.
    const int depth_limit = legal == 1 && c.depth_limit > 4 ? 4 : c.depth_limit;
    check_client_view(view, c.multipv < legal ? c.multipv : legal, depth_limit);
}

} // namespace

// Searches that end before the lines held back have gone out: at a depth
// limit (the last iteration complete), at a node limit and at an early
// "stop" (both mostly inside an iteration). Each position in turn takes
// MultiPV 2, 3 or 5 (with a stride of 4, each still comes in turn).
TEST(MultiPvProtocolSlow, ShortSearchesLeaveTheDeepestLinesInOrder) {
    const int multipv[] = {2, 3, 5};
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        StartedEngine engine(program);
        const int stride = position_stride();
        for (size_t p = 0; p < std::size(positions); p += size_t(stride)) {
            const char* position = positions[p];
            const int n = multipv[p % 3];
            const Case cases[] = {{n, "go depth 6", End::Limit, 6},
                                  {n, "go nodes 60000", End::Limit, 0},
                                  {n, "go infinite", End::StopAtOnce, 0}};
            for (const Case& c : cases) run_case(engine, c, position);
        }
        EXPECT_EQ(engine.quit(), 0);
    }
}

// Searches on the clock, on a few positions: one that ends before the
// hold-back of MultiPV - 1 seconds is over, one as it ends, and after it
// (by "stop" once the first line went out, and by the clock), where the
// lines held back must not go out after deeper ones. MultiPV 1 sends each
// line as it is found.
TEST(MultiPvProtocolSlow, TimedSearchesLeaveTheDeepestLinesInOrder) {
    const struct {
        Case c;
        const char* position;
    } cases[] = {
        {{1, "go depth 8", End::Limit, 8}, "startpos moves e2e4"},
        {{1, "go infinite", End::StopAfterFirstLine, 0}, "startpos moves e2e4"},
        {{3, "go movetime 400", End::Limit, 0}, "startpos moves e2e4"},
        {{2, "go movetime 1000", End::Limit, 0}, "startpos moves h2h3"},
        {{2, "go infinite", End::StopAfterFirstLine, 0}, "startpos moves d2d4 g8f6 c2c4"},
        {{3, "go movetime 2500", End::Limit, 0}, "startpos moves e2e4"},
    };
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        StartedEngine engine(program);
        for (const auto& c : cases) run_case(engine, c.c, c.position);
        EXPECT_EQ(engine.quit(), 0);
    }
}
