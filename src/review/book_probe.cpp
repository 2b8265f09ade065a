// The book lookup of the review: a binary search for the position's first
// entry, then its entries compared with the move.
#include "review/book_probe.h"

#include <filesystem>
#include <system_error>

#include "book/book.h"
#include "platform/platform.h"

bool review_book_open(ReviewBook& book, const char* path) {
    book = ReviewBook{};
    if (!platform_is_regular_file(path)) return false;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return false;
    book_open(path);
    if (!book_is_open()) return false;
    book.open = true;
    book.entries = int64_t(size / 16);
    return true;
}

bool review_book_has(const ReviewBook& book, const Board& board, Move m) {
    if (!book.open || book.entries == 0) return false;
    const uint64_t key = board.key;
    auto key_of = [](const BookEntry& e) { return (uint64_t(e.key_hi) << 32) | e.key_lo; };
    int64_t low = 0, high = book.entries - 1;
    BookEntry entry{};
    while (low < high) {
        const int64_t mid = (low + high) / 2;
        read_entry(entry, mid);
        if (key_of(entry) < key)
            low = mid + 1;
        else
            high = mid;
    }
    for (int64_t i = low; i < book.entries; i++) {
        read_entry(entry, i);
        if (key_of(entry) != key) return false;
        // A castling entry gives the king's two-file step, as the move does.
        if (entry.move == move_squares(m) && !move_promotes(m)) return true;
    }
    return false;
}
