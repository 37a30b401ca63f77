// Calls that can block for seconds (the fsync of gigabytes to a slow stick, the close that frees
// a replaced archive) run on a helper thread while the caller's thread ticks the reporter every
// 50 ms, so that the caller's window stays alive and can ask to stop. The library keeps one
// helper for all its operations (shared()), started by the first call and ended when the
// library is unloaded: a thread per operation cost more than the syncs of a small archive, and
// a program that holds the library for a run updates dozens of archives one after another.
// Callers on several threads are served in turn, each waiting (and ticking) for its own call.
// A child made by fork() has no helper, only the parent's record of one: it runs its calls
// itself, and leaves the parent's thread and what it waits on alone when it ends.
#pragma once

#include "format/Reporter.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qib::ziplib {

class TickingCalls {
public:
    // The library's helper.
    static TickingCalls& shared();

    TickingCalls();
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
    class Helper;
    // The helper of this process, started by the first call; nothing in a forked child.
    Helper* helper();

    std::atomic<pid_t> owner_{0}; // the process that started the helper
    std::unique_ptr<Helper> helper_;
};

} // namespace qib::ziplib
