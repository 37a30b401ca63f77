/*
 * Starts worker threads through a replaceable starter, by default std::jthread. Each work is
 * wrapped so that an exception it throws is kept rather than ending the program: the first one is
 * stored for rethrowFailure, and onFailure runs on every one. stop asks all threads to stop and
 * then joins them, and the destructor calls it.
 */
#include "format/WorkerThreads.h"

#include <system_error>
#include <utility>

namespace qib::ziplib {

WorkerThreads::WorkerThreads(std::function<void()> onFailure, Starter starter)
    : onFailure_(std::move(onFailure)), starter_(std::move(starter)) {
    if (!starter_)
        starter_ = [](Work work) { return std::jthread(std::move(work)); };
}

WorkerThreads::~WorkerThreads() {
    stop();
}

// Returns how many threads started, which can be fewer than count when the system refuses one.
unsigned WorkerThreads::start(unsigned count, const Work& work) {
    // Room first: a thread that ran and could not be kept would be joined at once.
    threads_.reserve(threads_.size() + count);
    unsigned made = 0;
    for (; made < count; ++made) {
        try {
            // work is captured by copy into each thread, so the caller's copy may go away once
            // start returns.
            threads_.push_back(starter_([this, work](std::stop_token token) {
                try {
                    work(token);
                } catch (...) {
                    keep(std::current_exception());
                }
            }));
        } catch (const std::system_error&) {
            break; // no more threads now; those that run do the work
        }
    }
    return made;
}

void WorkerThreads::keep(std::exception_ptr failure) {
    {
        const std::lock_guard lock(mutex_);
        if (!failure_)
            failure_ = std::move(failure);
    }
    // The flag is set after the exception is stored, so a reader that sees it true finds failure_
    // filled.
    failed_.store(true, std::memory_order_release);
    if (onFailure_)
        onFailure_();
}

void WorkerThreads::rethrowFailure() const {
    if (!failed())
        return;
    std::exception_ptr failure;
    {
        const std::lock_guard lock(mutex_);
        failure = failure_;
    }
    std::rethrow_exception(failure);
}

void WorkerThreads::stop() {
    for (std::jthread& thread : threads_)
        thread.request_stop();
    for (std::jthread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

} // namespace qib::ziplib
