// Small book files written by the tests: 16-byte big-endian entries sorted
// by key, in a scratch directory of their own.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct Record {
    uint64_t key;
    int move; // book encoding: from << 6 | to, square64
    int weight;
    uint32_t learn = 0;
};

// "e2e4" in the book's move encoding.
inline int book_text(const char* text) {
    auto square64 = [](const char* s) { return (s[0] - 'a') + 8 * (s[1] - '1'); };
    return square64(text) << 6 | square64(text + 2);
}

inline void put_big_endian(std::string& out, uint64_t value, int size) {
    for (int i = size - 1; i >= 0; i--) out += char((value >> (8 * i)) & 0xFF);
}

// The records sorted by key as a book file's bytes; records of one key keep
// their order.
inline std::string book_bytes(std::vector<Record> records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.key < b.key; });
    std::string bytes;
    for (const Record& r : records) {
        put_big_endian(bytes, r.key, 8);
        put_big_endian(bytes, uint64_t(r.move), 2);
        put_big_endian(bytes, uint64_t(r.weight), 2);
        put_big_endian(bytes, r.learn, 4);
    }
    return bytes;
}

// A directory for one test's files, removed with everything in it.
struct ScratchDir {
    std::filesystem::path path;

    explicit ScratchDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() /
               ("kavo_book_" + std::to_string(getpid()) + "_" + name)) {
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::string write(const char* name, const std::string& bytes) const {
        std::string file = (path / name).string();
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return file;
    }
};
