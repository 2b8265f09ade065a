// The thread tests' main on Windows: it ends as the engine does, the second
// thread first and without the static destructors, which would destroy the
// semaphore a parked second thread still waits on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "search/thread.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    threads_end();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(result);
}
