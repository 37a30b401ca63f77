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

TickingCalls::~TickingCalls() {
    helper_.stop();
}

void TickingCalls::serve(std::stop_token stop) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (changed_.wait(lock, stop, [this] { return static_cast<bool>(call_); })) {
        const std::function<int()> call = std::move(call_);
        call_ = nullptr;
        lock.unlock();
        const int result = call();
        const int error = errno;
        lock.lock();
        result_ = result;
        error_ = error;
        done_ = true;
        changed_.notify_all();
    }
}

bool TickingCalls::run(Reporter& reporter, std::function<int()> call) {
    if (!started_) {
        started_ = true;
        helper_.start(1, [this](std::stop_token stop) { serve(stop); });
    }
    if (helper_.started() == 0) {
        const int result = call();
        return result == 0;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_ = false;
    call_ = std::move(call);
    changed_.notify_all();
    bool stopped = false;
    while (!changed_.wait_for(lock, kTick, [this] { return done_ || helper_.failed(); })) {
        lock.unlock();
        stopped = reporter.tick() || stopped;
        lock.lock();
    }
    lock.unlock();
    helper_.rethrowFailure();
    errno = error_;
    return !stopped && result_ == 0;
}

bool TickingCalls::sync(int fd, Reporter& reporter) {
    return run(reporter, [fd] { return ::fsync(fd); });
}

bool TickingCalls::syncParentFolder(const std::string& path, Reporter& reporter) {
    return ziplib::syncParentFolder(path, [&](int fd) { return sync(fd, reporter); });
}

} // namespace qib::ziplib
