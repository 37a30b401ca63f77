#include "format/TickingCalls.h"

#include "format/FileIo.h"

#include <cerrno>
#include <chrono>
#include <unistd.h>

namespace qib::ziplib {

namespace {
// Half the promised interval, so that the work before the call leaves room.
constexpr std::chrono::milliseconds kTick{50};
} // namespace

TickingCalls& TickingCalls::shared() {
    static TickingCalls calls;
    return calls;
}

TickingCalls::~TickingCalls() {
    helper_.stop();
}

void TickingCalls::serve(std::stop_token stop) {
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

bool TickingCalls::helperRunning() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) {
        started_ = true;
        helper_.start(1, [this](std::stop_token stop) { serve(stop); });
    }
    return helper_.started() > 0;
}

bool TickingCalls::run(Reporter& reporter, std::function<int()> call) {
    if (!helperRunning())
        return call() == 0;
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
