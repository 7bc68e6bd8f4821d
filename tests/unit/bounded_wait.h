// Waits in the native tests that end: a test whose writers hang fails within seconds, saying what
// it was waiting for, instead of running until CTest's time limit.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace bounded {

// Ample for anything these tests wait for, even under ThreadSanitizer on a slow two-core machine;
// well inside the tests' CTest TIMEOUT, so that this failure is the one reported.
constexpr std::chrono::seconds kPatience{10};

// Polls until done() holds. If it still does not after kPatience, records a failure naming what
// was awaited and returns false.
template <class Done>
bool WaitUntil(Done done, const char* what) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "gave up after " << kPatience.count() << " s waiting for " << what;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace bounded
