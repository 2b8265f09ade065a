// The opening book: a file of 16-byte big-endian entries sorted by position
// key, read on demand (the file stays open between searches).
#include "book/book.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/output.h"
#include "platform/platform.h"
#include "position/legal.h"

namespace {

FILE* book_file = nullptr;
int64_t book_entries = 0;

constexpr int EntrySize = 16;

uint64_t entry_key(const BookEntry& entry) {
    return (uint64_t(entry.key_hi) << 32) | entry.key_lo;
}

// Book files of the common format write castling as the king taking its own
// rook (e1h1); the engine's castling move is the two-file king step (e1g1).
// Only an entry whose king really stands on e1/e8 is translated; the legal
// move list then decides whether the castling move exists.
int castle_as_king_step(int book, const Board& board) {
    int from = move_from64(book), to = move_to64(book); // the squares as in a Move
    int king = from == 4 ? WhiteKing : from == 60 ? BlackKing : Empty;
    if (king == Empty || board.squares[mailbox_from64[from]] != king) return book;
    if (to == from + 3) return move_make64(from, from + 2);
    if (to == from - 4) return move_make64(from, from - 2);
    return book;
}

// One draw of 0..32767 whatever the library's RAND_MAX (a power of two minus
// one, at least 32767): the weighted choice is built on that range.
int64_t rand_15bit() {
    return std::rand() & 0x7FFF;
}

} // namespace

// Opens the book for reading; a file that cannot be opened leaves the book
// closed without a word. A book already open is closed first.
void book_open(const char* path) {
    book_close();
    // Only a regular file is opened: a directory, a named pipe or a device
    // counts as a file that cannot be opened.
    if (path == nullptr || !platform_is_regular_file(path)) return;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return;
    book_file = file;
    if (std::fseek(file, 0, SEEK_END) != 0)
        error_report("book_open(): fseek(): %s\n", std::strerror(errno));
    long size = std::ftell(file);
    if (size < 0) {
        error_report("book_open(): ftell(): %s\n", std::strerror(errno));
        book_entries = 0;
        return;
    }
    book_entries = int64_t(size) / EntrySize;
}

void book_close() {
    if (book_file != nullptr && std::fclose(book_file) != 0)
        error_report("book_close(): fclose(): %s\n", std::strerror(errno));
    book_file = nullptr;
    book_entries = 0;
}

bool book_is_open() {
    return book_file != nullptr;
}

// Fills the entry from the index-th record. With no book open every field
// is all one bits, as after a failed read.
void read_entry(BookEntry& entry, int64_t index) {
    if (book_file == nullptr) {
        std::memset(&entry, 0xFF, sizeof entry);
        return;
    }
    // An index outside the file's range fails the seek like a negative one.
    bool in_range = index >= 0 && index <= LONG_MAX / EntrySize;
    if (std::fseek(book_file, in_range ? long(index * EntrySize) : -1L, SEEK_SET) != 0)
        error_report("read_entry(): fseek(): %s\n", std::strerror(errno));
    uint64_t key = read_integer(book_file, 8);
    entry.key_hi = uint32_t(key >> 32);
    entry.key_lo = uint32_t(key);
    entry.move = uint16_t(read_integer(book_file, 2));
    entry.weight = uint16_t(read_integer(book_file, 2));
    entry.learn_hi = uint16_t(read_integer(book_file, 2));
    entry.learn_lo = uint16_t(read_integer(book_file, 2));
}

// Reads size bytes as one big-endian value. A byte that cannot be read
// counts as all one bits; the failure is reported once per call.
uint64_t read_integer(FILE* file, int size) {
    uint64_t value = 0;
    bool reported = file == nullptr;
    for (int i = 0; i < size; i++) {
        int byte = file != nullptr ? std::fgetc(file) : EOF;
        if (byte == EOF) {
            if (!reported) {
                if (std::feof(file))
                    error_report("read_integer(): fgetc(): EOF reached\n");
                else
                    error_report("read_integer(): fgetc(): %s\n", std::strerror(errno));
                reported = true;
            }
            byte = 0xFF;
        }
        value = (value << 8) | uint64_t(byte);
    }
    return value;
}

// The book move for the board, drawn among the position's entries with
// probability weight / total weight, or MoveNone when the position is not in
// the book, no entry has weight, or the drawn move is not legal here.
Move book_move(Board& board) {
    if (book_file == nullptr || book_entries <= 0) return MoveNone;

    // First entry whose key is not below the board's key.
    int64_t low = 0, high = book_entries - 1;
    BookEntry entry;
    while (low < high) {
        int64_t mid = low + (high - low) / 2;
        read_entry(entry, mid);
        if (entry_key(entry) < board.key)
            low = mid + 1;
        else
            high = mid;
    }

    // Each entry replaces the choice with probability weight / running total.
    int book = MoveNone;
    int64_t total = 0;
    for (int64_t index = low; index < book_entries; index++) {
        read_entry(entry, index);
        if (entry_key(entry) != board.key) break;
        total += entry.weight;
        int64_t r = total * rand_15bit() / 32768;
        if (entry.weight > r) book = entry.move;
    }
    if (book == MoveNone) return MoveNone;

    // Entries with any of bits 12-15 set match no legal move.
    book = castle_as_king_step(book, board);
    MoveList list;
    generate_legal(list, board);
    for (int i = 0; i < list.size; i++)
        if (move_squares(list.move[i]) == book) return list.move[i];
    return MoveNone;
}
