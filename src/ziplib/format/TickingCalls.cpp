#include "format/TickingCalls.h"

#include "format/FileIo.h"
#include "format/WorkerThreads.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <unistd.h>

namespace qib::ziplib {

namespace {
// Half the promised interval, so that the work before the call leaves room.
constexpr std::chrono::milliseconds kTick{50};
} // namespace

// The thread and what it shares with its callers.
class TickingCalls::Helper {
public:
    bool start() {
        return threads_.start(1, [this](std::stop_token stop) { serve(stop); }) > 0;
    }

    bool run(Reporter& reporter, std::function<int()> call) {
        Call mine;
        mine.run = std::move(call);
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_.push_back(&mine);
        changed_.notify_all();
        bool stopped = false;
        while (!changed_.wait_for(lock, kTick, [&mine] { return mine.done; })) {
            lock.unlock();
            stopped = reporter.tick() || stopped;
            lock.lock();
        }
        lock.unlock();
        if (mine.failure)
            std::rethrow_exception(mine.failure);
        errno = mine.error;
        return !stopped && mine.result == 0;
    }

private:
    struct Call {
        std::function<int()> run;
        bool done = false;
        int result = 0;
        int error = 0;
        std::exception_ptr failure;
    };

    void serve(std::stop_token stop) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (changed_.wait(lock, stop, [this] { return !waiting_.empty(); })) {
            Call& call = *waiting_.front();
            waiting_.pop_front();
            lock.unlock();
            int result = -1;
            int error = 0;
            std::exception_ptr failure;
            try {
                result = call.run();
                error = errno;
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            call.result = result;
            call.error = error;
            call.failure = failure;
            call.done = true;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Call*> waiting_; // calls for the thread, oldest first
    // Last, so that it is stopped and joined before what the thread uses goes away.
    WorkerThreads threads_;
};

TickingCalls& TickingCalls::shared() {
    static TickingCalls calls;
    return calls;
}

TickingCalls::TickingCalls() = default;

TickingCalls::~TickingCalls() {
    // A forked child's copy of the parent's helper has no thread: joining it, or destroying the
    // condition its thread waits on, would wait for ever.
    if (owner_ != 0 && owner_ != ::getpid())
        (void)helper_.release();
}

TickingCalls::Helper* TickingCalls::helper() {
    const pid_t self = ::getpid();
    if (const pid_t owner = owner_; owner != 0)
        return owner == self ? helper_.get() : nullptr;
    // Started once per process: the first caller starts it, later ones find it (or none, when
    // the system refused the thread). The owner is set last, so that it tells of a helper ready.
    static std::mutex starting;
    const std::lock_guard<std::mutex> lock(starting);
    if (owner_ == 0) {
        auto made = std::make_unique<Helper>();
        if (made->start())
            helper_ = std::move(made);
        owner_ = self;
    }
    return helper_.get();
}

bool TickingCalls::run(Reporter& reporter, std::function<int()> call) {
    if (Helper* h = helper())
        return h->run(reporter, std::move(call));
    return call() == 0;
}

bool TickingCalls::sync(const std::vector<int>& fds, Reporter& reporter) {
    return run(reporter, [&fds] {
        for (const int fd : fds)
            if (::fsync(fd) != 0)
                return -1;
        return 0;
    });
}

bool TickingCalls::syncParentFolder(const std::string& path, Reporter& reporter) {
    return ziplib::syncParentFolder(path, [&](int fd) { return sync({fd}, reporter); });
}

} // namespace qib::ziplib
