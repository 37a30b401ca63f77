// Calls that can block for seconds (the fsync of gigabytes to a slow stick, the close that frees
// a replaced archive) run on a helper thread while the caller's thread ticks the reporter every
// 50 ms, so that the caller's window stays alive and can ask to stop. The library keeps one
// helper for all its operations (shared()), started by the first call and ended when the
// library is unloaded: a thread per operation cost more than the syncs of a small archive, and
// a program that holds the library for a run updates dozens of archives one after another.
// Callers on several threads are served in turn, each waiting (and ticking) for its own call.
#pragma once

#include "format/Reporter.h"
#include "format/WorkerThreads.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qib::ziplib {

class TickingCalls {
public:
    // The library's helper.
    static TickingCalls& shared();

    TickingCalls() = default;
    ~TickingCalls();
    TickingCalls(const TickingCalls&) = delete;
    TickingCalls& operator=(const TickingCalls&) = delete;

    // Runs call (a system call's result: 0 or -1 with errno) and waits for it. False when it
    // failed (errno set) or the caller asked to stop meanwhile (call has ended either way); what
    // it throws is thrown here. Without a helper thread the call runs here: the caller's window
    // waits, the archive is safe.
    bool run(Reporter& reporter, std::function<int()> call);
    // Syncs the files in turn, in one call: each hand-over to the helper costs two thread
    // wake-ups, as much as the sync of a small file.
    bool sync(const std::vector<int>& fds, Reporter& reporter);
    // sync for the folder holding path, so that a file created, renamed or removed in it stays
    // so after a crash.
    bool syncParentFolder(const std::string& path, Reporter& reporter);

private:
    struct Call {
        std::function<int()> run;
        bool done = false;
        int result = 0;
        int error = 0;
        std::exception_ptr failure;
    };
    void serve(std::stop_token stop);
    bool helperRunning();

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Call*> waiting_; // calls for the helper, oldest first
    bool started_ = false;
    // Last, so that it is stopped and joined before what the helper uses goes away.
    WorkerThreads helper_;
};

} // namespace qib::ziplib
