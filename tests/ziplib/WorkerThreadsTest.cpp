// The libraries' worker threads: what ends a worker reaches the caller, a stop request ends
// workers that wait, and a thread the system refuses to start ends nothing.
#include "format/WorkerThreads.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace qib::ziplib {
namespace {

enum class Worker { Returns, Throws, WaitsForStop };

struct Case {
    const char* why;
    unsigned wanted;
    unsigned systemAllows; // threads the starter makes before it fails as the system does
    Worker worker;
    unsigned started;
    bool failed;
};

TEST(WorkerThreadsTest, FailuresStopsAndRefusedThreads) {
    const Case cases[] = {
        {"workers that finish", 3, 3, Worker::Returns, 3, false},
        {"an exception on every worker", 2, 2, Worker::Throws, 2, true},
        {"workers that wait for the stop request", 4, 4, Worker::WaitsForStop, 4, false},
        {"the second thread refused", 3, 1, Worker::WaitsForStop, 1, false},
        {"no thread at all", 2, 0, Worker::Returns, 0, false},
        {"a refused thread beside one that throws", 2, 1, Worker::Throws, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::atomic<unsigned> made{0};
        const WorkerThreads::Starter starter = [&](WorkerThreads::Work work) {
            if (made == c.systemAllows)
                throw std::system_error(EAGAIN, std::generic_category(), "pthread_create");
            ++made;
            return std::jthread(std::move(work));
        };
        std::atomic<unsigned> told{0};
        std::atomic<unsigned> ended{0};
        std::atomic<unsigned> stopped{0};
        std::mutex mutex;
        std::condition_variable_any never;
        {
            WorkerThreads workers([&] { ++told; }, starter);
            const auto work = [&](std::stop_token stop) {
                struct Count {
                    std::atomic<unsigned>& n;
                    ~Count() { ++n; }
                } end{ended};
                if (c.worker == Worker::Throws)
                    throw std::runtime_error("kaputt auf dem Arbeiter");
                if (c.worker == Worker::WaitsForStop) {
                    std::unique_lock lock(mutex);
                    never.wait(lock, stop, [] { return false; });
                    if (stop.stop_requested())
                        ++stopped;
                }
            };
            EXPECT_EQ(workers.start(c.wanted, work), c.started);
            EXPECT_EQ(workers.started(), c.started);
            workers.stop();
            EXPECT_EQ(ended, c.started) << "every worker has ended once stop() returns";
            EXPECT_EQ(workers.failed(), c.failed);
            EXPECT_EQ(told, c.failed ? c.started : 0u);
            if (c.failed) {
                try {
                    workers.rethrowFailure();
                    ADD_FAILURE() << "the worker's exception did not reach the caller";
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "kaputt auf dem Arbeiter");
                }
            } else {
                EXPECT_NO_THROW(workers.rethrowFailure());
            }
        }
        EXPECT_EQ(stopped, c.worker == Worker::WaitsForStop ? c.started : 0u);
    }
}

// The destructor asks the workers to stop as stop() does: a pool that ends early (its caller
// stopped, or an exception passes through) never hangs on a waiting worker.
TEST(WorkerThreadsTest, DestructorStopsWaitingWorkers) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::atomic<unsigned> stopped{0};
    {
        WorkerThreads workers;
        workers.start(2, [&](std::stop_token stop) {
            std::unique_lock lock(mutex);
            never.wait(lock, stop, [] { return false; });
            stopped += stop.stop_requested() ? 1 : 0;
        });
    }
    EXPECT_EQ(stopped, 2u);
}

} // namespace
} // namespace qib::ziplib
