// kavo-tool see through a POSIX shell pipeline.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <string>

#ifndef _WIN32
namespace {

// Runs the see subcommand with the given standard input; returns its output.
std::string run_see(const char* input, int& status) {
    std::string command = std::string("printf '") + input +
                          "' | " KAVO_ENGINE_RUNNER " " KAVO_TOOL_PATH " see 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    status = pipe != nullptr ? pclose(pipe) : -1;
    return out;
}

} // namespace
#endif

// One "see N" per usable line; an unusable line is skipped and fails the run.
TEST(SeeTool, LinesOfPositionAndMove) {
#ifdef _WIN32
    GTEST_SKIP() << "drives kavo-tool through a POSIX shell pipeline";
#else
    int status = 0;
    std::string out = run_see("4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1 e3d5\\n"
                              "startpos e2e5\\n"
                              "nonsense\\n"
                              "startpos moves e2e4 d7d5 e4d5\\n"
                              "fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1 e5d6\\n",
                              status);
    EXPECT_EQ(out, "see -225\nsee 0\nsee 100\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
#endif
}
