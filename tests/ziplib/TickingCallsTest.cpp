// Calls that block (syncs, the close of a replaced archive) run on the owner's one helper
// thread while the caller keeps ticking, and what they return, set or throw reaches the caller.
#include "format/TickingCalls.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qib::ziplib {
namespace {

struct Caller {
    int ticks = 0;
    bool stopAtFirstTick = false;
    static int32_t callback(CallbackRecord* record) {
        auto* self = static_cast<Caller*>(record->Caller);
        if (record->ActionCode != QIB_ACTION_TICK)
            return 0;
        ++self->ticks;
        return self->stopAtFirstTick ? 1 : 0;
    }
};

TEST(TickingCallsTest, CallsRunOneAfterAnotherOnOneHelperThreadWithTheirResults) {
    Caller caller;
    Reporter reporter(&Caller::callback, &caller, true);
    TickingCalls calls;
    std::vector<std::thread::id> ranOn;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(calls.run(reporter, [&] {
            ranOn.push_back(std::this_thread::get_id());
            return 0;
        }));
    ASSERT_EQ(ranOn.size(), 5u);
    EXPECT_NE(ranOn.front(), std::this_thread::get_id());
    for (const std::thread::id id : ranOn)
        EXPECT_EQ(id, ranOn.front());

    errno = 0;
    EXPECT_FALSE(calls.run(reporter, [] {
        errno = ENOSPC;
        return -1;
    }));
    EXPECT_EQ(errno, ENOSPC);
}

TEST(TickingCallsTest, TheCallerTicksMeanwhileAndAStopWaitsForTheCallsEnd) {
    Caller caller;
    caller.stopAtFirstTick = true;
    Reporter reporter(&Caller::callback, &caller, true);
    TickingCalls calls;
    std::atomic<bool> ended{false};
    EXPECT_FALSE(calls.run(reporter, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ended = true;
        return 0;
    }));
    EXPECT_TRUE(ended);
    EXPECT_GE(caller.ticks, 1);
}

TEST(TickingCallsTest, AnExceptionOfTheCallReachesItsCallerAndTheHelperGoesOn) {
    Caller caller;
    Reporter reporter(&Caller::callback, &caller, true);
    TickingCalls calls;
    EXPECT_THROW(calls.run(reporter, []() -> int { throw std::runtime_error("kaputt"); }),
                 std::runtime_error);
    EXPECT_TRUE(calls.run(reporter, [] { return 0; }));
}

// Operations on several threads share the library's helper: each caller waits for its own call
// and gets its own result.
TEST(TickingCallsTest, CallersOnSeveralThreadsAreServedInTurn) {
    TickingCalls calls;
    std::atomic<int> right{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            Caller caller;
            Reporter reporter(&Caller::callback, &caller, true);
            for (int i = 0; i < 50; ++i) {
                const bool fails = (t + i) % 3 == 0;
                errno = 0;
                const bool ok = calls.run(reporter, [fails, t] {
                    errno = fails ? EIO + t : 0;
                    return fails ? -1 : 0;
                });
                if (ok == !fails && (!fails || errno == EIO + t))
                    ++right;
            }
        });
    for (std::thread& c : callers)
        c.join();
    EXPECT_EQ(right, 200);
}

// A child made by fork() shares the parent's record of a helper but not its thread: its calls
// run on itself, and its end does not wait for the parent's thread.
TEST(TickingCallsTest, AForkedChildRunsItsCallsItselfAndEndsWithoutTheParentsHelper) {
    Caller caller;
    Reporter reporter(&Caller::callback, &caller, true);
    auto* calls = new TickingCalls;
    ASSERT_TRUE(calls->run(reporter, [] { return 0; })); // the parent's helper runs
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::thread::id self = std::this_thread::get_id();
        std::thread::id ranOn;
        const bool ran = calls->run(reporter, [&] {
            ranOn = std::this_thread::get_id();
            return 0;
        });
        delete calls;
        ::_exit(ran && ranOn == self ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(calls->run(reporter, [] { return 0; }));
    delete calls;
}

} // namespace
} // namespace qib::ziplib
