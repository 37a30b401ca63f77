// Calls that can block for seconds (the fsync of gigabytes to a slow stick, the close that frees
// a replaced archive) run on a helper thread while the caller's thread ticks the reporter every
// 50 ms, so that the caller's window stays alive and can ask to stop. One helper serves every
// call of its owner (an update's three or four syncs), started by the first: a thread per call
// cost more than the sync of a small archive.
#pragma once

#include "format/Reporter.h"
#include "format/WorkerThreads.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace qib::ziplib {

class TickingCalls {
public:
    TickingCalls() = default;
    ~TickingCalls();
    TickingCalls(const TickingCalls&) = delete;
    TickingCalls& operator=(const TickingCalls&) = delete;

    // Runs call (a system call's result: 0 or -1 with errno) and waits for it. False when it
    // failed (errno set) or the caller asked to stop meanwhile (call has ended either way).
    // Without a helper thread the call runs here: the caller's window waits, the archive is safe.
    bool run(Reporter& reporter, std::function<int()> call);
    bool sync(int fd, Reporter& reporter);
    // sync for the folder holding path, so that a file created, renamed or removed in it stays
    // so after a crash.
    bool syncParentFolder(const std::string& path, Reporter& reporter);

private:
    void serve(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::function<int()> call_; // the call waiting for the helper, empty when none
    bool done_ = false;
    int result_ = 0;
    int error_ = 0;
    bool started_ = false;
    // Last, so that it is stopped and joined before what the helper uses goes away.
    WorkerThreads helper_{[this] { changed_.notify_all(); }};
};

} // namespace qib::ziplib
