// The worker threads of one pool of the libraries (the compression and extraction workers,
// the syncer that lets the caller's window tick). Every pool owns one of these and gets the
// same three things from it:
//  - std::jthread: each worker gets a stop token; the pool ends by asking them to stop and
//    joining them (stop(), or the destructor).
//  - An exception that ends a worker is kept and rethrown on the calling thread
//    (rethrowFailure()), where the library's entry point reports it; `onFailure` runs on the
//    worker first, so that the pool can wake a caller waiting for work that will not come.
//  - A thread the system refuses to start (std::system_error from the thread's constructor,
//    when threads or memory run out) ends nothing: start() says how many run, and a pool with
//    none does its work on the calling thread. The operation is slower but still complete,
//    where failing it would leave a folder without its backup.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace qib::ziplib {

class WorkerThreads {
public:
    using Work = std::function<void(std::stop_token)>;
    // Makes one running thread; the tests replace it with one that fails as the system can.
    using Starter = std::function<std::jthread(Work)>;

    explicit WorkerThreads(std::function<void()> onFailure = {}, Starter starter = {});
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Starts up to `count` more threads running work; returns how many started.
    unsigned start(unsigned count, const Work& work);
    // The threads that were started.
    size_t started() const { return threads_.size(); }

    // Whether a worker ended with an exception; may be asked from any thread.
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    // Rethrows the first exception a worker ended with; nothing when none did.
    void rethrowFailure() const;

    // Asks every worker to stop and waits until all have ended.
    void stop();

private:
    void keep(std::exception_ptr failure);

    std::function<void()> onFailure_;
    Starter starter_;
    mutable std::mutex mutex_;
    std::exception_ptr failure_;
    std::atomic<bool> failed_{false};
    std::vector<std::jthread> threads_;
};

} // namespace qib::ziplib
