// Seeking in files past 2 GB and 4 GB, where 32-bit builds' long offsets
// would wrap: kavo-review resumes in outputs that large.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/platform.h"

TEST(FileSeek, ReachesOffsetsPastTwoAndFourGigabytes) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kavo_file_seek_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    const uint64_t offsets[] = {7, (uint64_t(1) << 31) + 9, (uint64_t(1) << 32) + 17};
    std::error_code error;
    {
        std::FILE* created = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(created, nullptr);
        std::fclose(created);
    }
    // A sparse file: its size costs no disk.
    std::filesystem::resize_file(path, offsets[2] + 64, error);
    if (error) {
        std::filesystem::remove(path, error);
        GTEST_SKIP() << "no room here for a sparse file of 4 GB";
    }
    std::FILE* file = std::fopen(path.string().c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    for (int k = 0; k < 3; k++) {
        ASSERT_TRUE(platform_file_seek(file, offsets[k]));
        ASSERT_EQ(std::fputc('A' + k, file), 'A' + k);
    }
    for (int k = 2; k >= 0; k--) {
        ASSERT_TRUE(platform_file_seek(file, offsets[k] - 1));
        EXPECT_EQ(std::fgetc(file), 0);
        EXPECT_EQ(std::fgetc(file), 'A' + k);
    }
    std::fclose(file);
    std::filesystem::remove(path, error);
}
