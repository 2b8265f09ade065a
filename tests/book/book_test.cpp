/*
 * Checks the opening book by writing small files of known records, opening them with book_open and
 * comparing what book_move or read_entry returns. The fixture gives each test its own directory
 * and closes the book, which is global state, before removing it. Lookup tests take the key from
 * the same board they pass to book_move, and mostly give weight to one record so that the random
 * draw has a single outcome. Error output is captured around the calls, as both the messages and
 * their absence are part of what is checked. The later tests shrink the file while it is open,
 * offer paths that are not regular files and make seeks fail.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "book/book.h"
#include "book/book_file.h"
#include "test_util.h"

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Engine move with the given text and kind.
Move engine_move(const char* text, int kind) {
    // The squares fill the low 12 bits and the kind is ORed in beside them. For "e2e4", e2 is 12
    // and e4 is 28, giving 12 << 6 | 28 = 796.
    return book_text(text) | kind;
}

class BookTest : public testing::Test {
  protected:
    // Held by pointer so that TearDown can remove the directory at a chosen moment, after the book
    // is closed.
    std::unique_ptr<ScratchDir> scratch;
    fs::path dir;

    void SetUp() override {
        test_engine_setup();
        scratch = std::make_unique<ScratchDir>(
            testing::UnitTest::GetInstance()->current_test_info()->name());
        dir = scratch->path;
    }

    void TearDown() override {
        // The book must be closed first: Windows does not normally delete an open file, and
        // ScratchDir ignores the error, so the directory would be left behind. Closing also keeps
        // an open book from reaching the next test.
        book_close();
        scratch.reset();
    }

    // Writes the records (sorted by key) plus `tail` extra bytes.
    std::string write_book(std::vector<Record> records, const std::string& tail = "") {
        // The name is the same on every call, so a second call overwrites the file of a book that
        // may still be open. Call book_open again before the next lookup.
        return write_file("book.bin", book_bytes(std::move(records)) + tail);
    }

    std::string write_file(const char* name, const std::string& bytes) {
        return scratch->write(name, bytes);
    }
};

// Filler keys spread over the whole key range.
std::vector<Record> filler(int count) {
    std::vector<Record> records;
    // The start must not be zero, because the shifts and XORs below would then yield zero for
    // ever. A fixed start gives the same keys on every run.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < count; i++) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        records.push_back({x, book_text("a2a3"), 1});
    }
    return records;
}

TEST_F(BookTest, ReadIntegerIsBigEndianAndFailedBytesAreAllOnes) {
    // Eleven bytes are 8 + 2 + 1, so the third read runs out halfway and the fourth finds nothing.
    // The text has no zero byte, which would end the string early.
    std::string path = write_file("bytes.bin", "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B");
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    CaptureStderr();
    EXPECT_EQ(read_integer(file, 8), 0x0102030405060708ull);
    EXPECT_EQ(read_integer(file, 2), 0x090Aull);
    EXPECT_EQ(GetCapturedStderr(), "");
    CaptureStderr();
    // Only 0x0B is left, and the missing low byte counts as 0xFF, which gives 0x0BFF.
    EXPECT_EQ(read_integer(file, 2), 0x0BFFull);
    EXPECT_EQ(read_integer(file, 4), 0xFFFFFFFFull);
    // Five bytes were missing, one in the first read and four in the second, yet there are two
    // messages: one for each failing call, not for each byte.
    EXPECT_EQ(GetCapturedStderr(),
              "read_integer(): fgetc(): EOF reached\nread_integer(): fgetc(): EOF reached\n");
    std::fclose(file);
}

TEST_F(BookTest, ReadEntryFillsEveryField) {
    // The keys are already in ascending order, so the sort leaves each record at its index here.
    // Values with the top bit set, such as 0xFFFE and 0x8001, would show a sign extension.
    book_open(write_book({{0x0123456789ABCDEFull, 0x0B1C, 0xFFFE, 0x11223344},
                          {0xFEDCBA9876543210ull, 0x7FFF, 0x8001, 0xA1B2C3D4}})
                  .c_str());
    ASSERT_TRUE(book_is_open());
    BookEntry entry;
    read_entry(entry, 1);
    EXPECT_EQ(entry.key_hi, 0xFEDCBA98u);
    EXPECT_EQ(entry.key_lo, 0x76543210u);
    EXPECT_EQ(entry.move, 0x7FFF);
    EXPECT_EQ(entry.weight, 0x8001);
    EXPECT_EQ(entry.learn_hi, 0xA1B2);
    EXPECT_EQ(entry.learn_lo, 0xC3D4);
    // Going back to entry 0 after entry 1 shows that the index sets the position, and that a
    // reused entry is overwritten.
    read_entry(entry, 0);
    EXPECT_EQ(entry.key_hi, 0x01234567u);
    EXPECT_EQ(entry.weight, 0xFFFE);
}

TEST_F(BookTest, MissingFileLeavesTheBookClosedSilently) {
    Board board = test_board(StartFen);
    // The capture spans both failed opens, the lookup without a book and the close of a book that
    // is not open, so none of them may print.
    CaptureStderr();
    book_open((dir / "no-such-book.bin").string().c_str());
    EXPECT_FALSE(book_is_open());
    EXPECT_EQ(book_move(board), MoveNone);
    book_close();
    book_open(nullptr);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_FALSE(book_is_open());
}

// A partial last entry is not an entry: 15 bytes hold none, 20 bytes one.
TEST_F(BookTest, PartialLastEntryIsIgnored) {
    Board board = test_board(StartFen);
    std::string entry;
    put_big_endian(entry, board.key, 8);
    put_big_endian(entry, uint64_t(book_text("e2e4")), 2);
    put_big_endian(entry, 1, 2);
    put_big_endian(entry, 0, 4);

    CaptureStderr();
    // The key, move and weight are all complete in 15 bytes, but 15 / 16 is 0 entries, so the book
    // opens and has no move to give.
    book_open(write_file("short.bin", entry.substr(0, 15)).c_str());
    EXPECT_TRUE(book_is_open());
    EXPECT_EQ(book_move(board), MoveNone);
    // 20 / 16 is 1, so the first entry counts and the four bytes after it are left alone. A read
    // into them would run out and print a message.
    book_open(write_file("twenty.bin", entry + "\x01\x02\x03\x04").c_str());
    EXPECT_EQ(book_move(board), engine_move("e2e4", MoveNormal));
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(BookTest, WeightsOneZeroThreeAreDrawnInProportion) {
    Board board = test_board(StartFen);
    book_open(write_book({{board.key, book_text("e2e4"), 1},
                          {board.key, book_text("d2d4"), 0},
                          {board.key, book_text("g1f3"), 3}})
                  .c_str());
    std::srand(12345);
    const int draws = 20000;
    // The last counter takes both the zero-weight d2d4 and MoveNone, neither of which may come up.
    int first = 0, third = 0, other = 0;
    for (int i = 0; i < draws; i++) {
        Move m = book_move(board);
        if (m == engine_move("e2e4", MoveNormal))
            first++;
        else if (m == engine_move("g1f3", MoveNormal))
            third++;
        else
            other++;
    }
    // Expected 5000 and 15000 with a standard deviation near 61.
    EXPECT_EQ(other, 0);
    // The margin of 800 is about 13 standard deviations, so the test does not depend on the exact
    // sequence of random numbers.
    EXPECT_NEAR(first, draws / 4, 800);
    EXPECT_NEAR(third, 3 * draws / 4, 800);
}

TEST_F(BookTest, AllZeroWeightsGiveNoMove) {
    Board board = test_board(StartFen);
    book_open(
        write_book({{board.key, book_text("e2e4"), 0}, {board.key, book_text("d2d4"), 0}}).c_str());
    // Repeated, because a fault that let a zero weight through only now and then could escape a
    // single draw.
    for (int i = 0; i < 50; i++) EXPECT_EQ(book_move(board), MoveNone);
}

// The search must land on the first entry of the position's run wherever
// the run lies; only one entry of each run has weight.
TEST_F(BookTest, BinarySearchFindsTheWholeRun) {
    Board board = test_board(StartFen);
    // The neighbours' keys differ from this one by 1 to 3, so a lookup that compared only the high
    // half would take them for the same position.
    HashKey k = board.key;
    // Only e2e4 has weight. A search that lands behind it, or a scan that stops before it, finds a
    // total weight of 0 and returns no move.
    Record e4{k, book_text("e2e4"), 5}, d4z{k, book_text("d2d4"), 0}, c4z{k, book_text("c2c4"), 0};
    // The sort is stable, so records with key k keep the order written here. In "weighted last"
    // the scan has to pass two zero weights before it reaches e2e4.
    struct Case {
        const char* name;
        std::vector<Record> records;
        Move expected;
    } cases[] = {
        {"alone", {e4}, engine_move("e2e4", 0)},
        {"weighted first, among neighbours",
         {{k - 1, 1, 1}, e4, d4z, c4z, {k + 1, 1, 1}},
         engine_move("e2e4", 0)},
        {"weighted last", {d4z, c4z, e4, {k + 1, 1, 1}}, engine_move("e2e4", 0)},
        {"first of the file",
         {e4, d4z, {k + 1, 1, 1}, {k + 2, 1, 1}, {k + 3, 1, 1}},
         engine_move("e2e4", 0)},
        {"last of the file",
         {{k - 3, 1, 1}, {k - 2, 1, 1}, {k - 1, 1, 1}, d4z, e4},
         engine_move("e2e4", 0)},
        {"key above every key", {{k - 3, 1, 1}, {k - 2, 1, 1}, {k - 1, 1, 1}}, MoveNone},
        {"key below every key", {{k + 1, 1, 1}, {k + 2, 1, 1}}, MoveNone},
        {"key between keys", {{k - 1, 1, 1}, {k + 1, 1, 1}}, MoveNone},
    };
    for (Case& c : cases) {
        book_open(write_book(c.records).c_str());
        EXPECT_EQ(book_move(board), c.expected) << c.name;
    }

    // Long runs amid many keys: the run is longer than the search's last
    // steps, and unsigned order matters (filler keys cover the top half).
    for (int weighted : {0, 9, 19}) {
        std::vector<Record> records = filler(997);
        // Twenty entries share the key, and the comparison gives weight 1 to one of them and 0 to
        // the rest. Index 0 fails if the search lands late in the run, index 19 if the scan ends
        // early.
        for (int i = 0; i < 20; i++)
            records.push_back({k, book_text(i == weighted ? "b1c3" : "h2h3"), i == weighted});
        book_open(write_book(records).c_str());
        EXPECT_EQ(book_move(board), engine_move("b1c3", 0)) << "weighted entry " << weighted;
    }
}

TEST_F(BookTest, MoveWithHighBitsNeverMatches) {
    const char* fen = "7k/4P3/8/8/8/8/8/4K3 w - - 0 1";
    Board board = test_board(fen);
    // The common format writes the promotion piece in bits 12-14 (queen 4).
    book_open(write_book({{board.key, (4 << 12) | book_text("e7e8"), 1}}).c_str());
    // e7e8 is 52 << 6 | 60 = 0x0D3C, and the piece bits make it 0x4D3C. The high bits are
    // compared, not masked off, so no legal move equals it.
    EXPECT_EQ(book_move(board), MoveNone);
    book_open(write_book({{board.key, (1 << 15) | book_text("e1d1"), 1}}).c_str());
    // The king move e1d1 is legal, so bit 15 alone is what prevents the match.
    EXPECT_EQ(book_move(board), MoveNone);
    book_open(write_book({{board.key, book_text("e7e8"), 1}}).c_str());
    // With the high bits clear the same squares match a promotion. Only the squares and the fact
    // of promoting are checked, not the piece.
    Move m = book_move(board);
    EXPECT_TRUE(move_promotes(m));
    EXPECT_EQ(move_squares(m), book_text("e7e8"));
}

// Books write castling as the king taking its own rook; the two-file form
// is matched as well. Neither turns into castling unless castling is legal.
TEST_F(BookTest, CastlingInBothEncodings) {
    const char* both = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* black = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
    const char* no_rights = "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1";
    // A rook, not a king, stands on e1, so e1h1 must stay a plain rook move. e1a1 would capture
    // White's own king on a1 and gives no move.
    const char* rook_on_e1 = "k7/8/8/8/8/8/8/K3R3 w - - 0 1";
    // The bishop on f1 stops castling on the king's side only, so e1a1 still becomes e1c1.
    const char* blocked = "r3k2r/8/8/8/8/8/8/R3KB1R w KQkq - 0 1";
    struct Case {
        const char* fen;
        const char* book;
        Move expected;
    } cases[] = {
        {both, "e1h1", engine_move("e1g1", MoveCastle)},
        {both, "e1g1", engine_move("e1g1", MoveCastle)},
        {both, "e1a1", engine_move("e1c1", MoveCastle)},
        {both, "e1c1", engine_move("e1c1", MoveCastle)},
        {black, "e8h8", engine_move("e8g8", MoveCastle)},
        {black, "e8a8", engine_move("e8c8", MoveCastle)},
        {black, "e8g8", engine_move("e8g8", MoveCastle)},
        {no_rights, "e1h1", MoveNone},
        {no_rights, "e1g1", MoveNone},
        {blocked, "e1h1", MoveNone},
        {blocked, "e1a1", engine_move("e1c1", MoveCastle)},
        {rook_on_e1, "e1h1", engine_move("e1h1", MoveNormal)},
        {rook_on_e1, "e1a1", MoveNone},
    };
    for (const Case& c : cases) {
        Board board = test_board(c.fen);
        // The key comes from the board being asked about, so the lookup finds the record. A result
        // of MoveNone therefore comes from matching the move, not from a missing key.
        book_open(write_book({{board.key, book_text(c.book), 1}}).c_str());
        EXPECT_EQ(book_move(board), c.expected) << c.fen << " " << c.book;
    }
}

// Every line is one of the book's messages.
void expect_only_book_messages(const std::string& text) {
    // Only the beginnings are compared, as the rest of a message may be system error text that
    // differs between platforms. Empty text passes, so a caller that needs a message must check
    // for one itself.
    static const char* prefixes[] = {"read_integer(): fgetc(): ", "read_entry(): fseek(): ",
                                     "book_open(): fseek(): ", "book_open(): ftell(): "};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        bool known = false;
        for (const char* prefix : prefixes) known = known || line.rfind(prefix, 0) == 0;
        EXPECT_TRUE(known) << line;
    }
}

TEST_F(BookTest, FileThatShrinksAfterOpenIsReadSafely) {
    Board board = test_board(StartFen);
    std::vector<Record> records = filler(300);
    records.push_back({board.key, book_text("e2e4"), 1});
    std::string path = write_book(records);
    book_open(path.c_str());
    // The book was opened with 301 entries, and now 100 whole ones and 7 bytes of the next remain.
    // A binary search starts near entry 150, past the new end, so it must cope with failed reads.
    fs::resize_file(path, 16 * 100 + 7);
    CaptureStderr();
    Move m = book_move(board);
    std::string messages = GetCapturedStderr();
    // Either answer will do, since it depends on whether the position's entry lies in the part
    // that is left.
    EXPECT_TRUE(m == MoveNone || m == engine_move("e2e4", 0));
    EXPECT_NE(messages.find("read_integer(): fgetc(): EOF reached\n"), std::string::npos);
    expect_only_book_messages(messages);

    fs::resize_file(path, 0);
    CaptureStderr();
    EXPECT_EQ(book_move(board), MoveNone);
    expect_only_book_messages(GetCapturedStderr());
}

TEST_F(BookTest, NothingButARegularFileIsOpened) {
    Board board = test_board(StartFen);
    // Anything but a regular file is a book that cannot be opened: closed,
    // silently. Opening a pipe would wait for a writer; a device never ends.
    std::vector<std::string> paths = {dir.string()};
#ifndef _WIN32 // Windows has no named pipes in the file system
    std::string fifo = (dir / "fifo").string();
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    paths.push_back(fifo);
    paths.push_back("/dev/zero");
#endif
    for (const std::string& path : paths) {
        CaptureStderr();
        // On Linux fopen can open a directory for reading without an error, so a successful open
        // alone does not show that the path is a regular file.
        book_open(path.c_str());
        EXPECT_FALSE(book_is_open()) << path;
        EXPECT_EQ(book_move(board), MoveNone) << path;
        EXPECT_EQ(GetCapturedStderr(), "") << path;
    }
}

TEST_F(BookTest, FailedEntrySeekReadsOnFromTheCurrentPosition) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows C library's failed fseek drops the stream's buffer, so the "
                    "read goes on from the end of what was buffered";
#endif
    book_open(write_book({{0x1111111111111111ull, 0x0222, 3}, {0x4444444444444444ull, 0x0555, 6}})
                  .c_str());
    BookEntry entry;
    // Leaves the stream at byte 16, the start of the second entry, which the next read relies on.
    read_entry(entry, 0);
    CaptureStderr();
    // Index -1 asks for a negative offset. The seek fails with EINVAL and leaves the position at
    // 16, so the second entry is read and its key and move appear below.
    read_entry(entry, -1);
    EXPECT_EQ(GetCapturedStderr(),
              std::string("read_entry(): fseek(): ") + std::strerror(EINVAL) + "\n");
    EXPECT_EQ(entry.key_hi, 0x44444444u);
    EXPECT_EQ(entry.move, 0x0555);
    CaptureStderr();
    read_entry(entry, INT64_MAX);
    // Only the start of the output is compared: the error text may vary, and as both entries have
    // been consumed, messages about the end of the file may follow.
    EXPECT_EQ(GetCapturedStderr().rfind("read_entry(): fseek(): ", 0), 0u);
}

} // namespace
