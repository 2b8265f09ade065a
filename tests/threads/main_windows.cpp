// The thread tests' main on Windows: it ends as the engine does, without
// the static destructors, which would destroy the semaphore the parked
// second thread still waits on (its wait then fails and terminates).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(result);
}
