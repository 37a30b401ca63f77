/*
 * Runs queued file jobs on worker threads and hands them back to the calling thread strictly in
 * queue order. submit appends a slot; each worker claims the first slot not yet started, runs it
 * without holding the lock and marks it done. next waits on the front slot, passes the bytes its
 * worker recorded to the caller's progress callback, and turns a true answer into cancellation.
 * When no worker could be started, next runs the front job on the calling thread with a decoder of
 * its own.
 */
#include "unz/FileJobs.h"

#include <algorithm>
#include <cerrno>

namespace qib::ziplib {

// Each time workers_ invokes this callback it wakes every waiter on changed_; taking the lock
// first keeps the wake from falling between a waiter's check and its wait.
FileJobRunner::FileJobRunner(int archiveFd, unsigned threads)
    : archiveFd_(archiveFd), workers_([this] {
          const std::lock_guard lock(mutex_);
          changed_.notify_all();
      }) {
    workers_.start(threads, [this](std::stop_token stop) { work(stop); });
}

FileJobRunner::~FileJobRunner() {
    cancelAll();
}

void FileJobRunner::submit(std::unique_ptr<FileJob> job) {
    {
        std::lock_guard lock(mutex_);
        // A refused job is marked both started and done, so no worker claims it and next() returns
        // it at once.
        const bool work = !job->refusal;
        slots_.push_back(Slot{std::move(job)});
        slots_.back().started = slots_.back().done = !work;
    }
    changed_.notify_all();
}

const FileJob& FileJobRunner::front() const {
    std::lock_guard lock(mutex_);
    return *slots_.front().job;
}

void FileJobRunner::cancelFront() {
    std::lock_guard lock(mutex_);
    slots_.front().cancelled = true;
}

size_t FileJobRunner::queued() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

std::unique_ptr<FileJob> FileJobRunner::next(const std::function<bool(uint64_t)>& progress) {
    // Without workers, the front job runs synchronously before the wait below; runFrontHere
    // returns at once for a slot already started, such as a refusal.
    if (workers_.started() == 0)
        runFrontHere(progress);
    std::unique_lock lock(mutex_);
    Slot& slot = slots_.front();
    for (;;) {
        // Bytes are taken under the lock but reported without it, so the worker keeps writing
        // meanwhile; if it adds 4096 and then 8192 before the caller wakes, progress gets one call
        // with 12288. A cancelled job's bytes are drained but not reported.
        if (slot.produced > 0) {
            const uint64_t bytes = std::exchange(slot.produced, 0);
            const bool cancelled = slot.cancelled;
            lock.unlock();
            const bool stop = !cancelled && progress(bytes);
            lock.lock();
            slot.cancelled = slot.cancelled || stop;
            continue;
        }
        if (slot.done)
            break;
        // Checked only when the front slot has no bytes left and is not done, so jobs a failed
        // worker finished still come back first.
        if (workers_.failed()) // the jobs before this one were handed back in their turn
            workers_.rethrowFailure();
        changed_.wait(lock);
    }
    std::unique_ptr<FileJob> job = std::move(slot.job);
    slots_.pop_front();
    return job;
}

void FileJobRunner::runFrontHere(const std::function<bool(uint64_t)>& progress) {
    Slot& slot = slots_.front();
    if (slot.started)
        return;
    slot.started = true;
    if (!callerDecoder_)
        callerDecoder_.emplace();
    try {
        // On the calling thread progress is called directly, without the produced counter, and its
        // answer is kept in cancelled.
        run(slot, *callerDecoder_, [&slot, &progress](uint64_t bytes) {
            slot.cancelled = slot.cancelled || progress(bytes);
            return slot.cancelled;
        });
    } catch (...) {
        slot.done = true; // what it made goes with the slot; nothing waits for it then
        throw;
    }
    slot.done = true;
}

void FileJobRunner::cancelAll() {
    std::unique_lock lock(mutex_);
    // Unstarted slots are marked done so no worker claims them; running jobs see cancelled the
    // next time advance() returns.
    for (Slot& slot : slots_) {
        slot.cancelled = true;
        if (!slot.started)
            slot.started = slot.done = true;
    }
    // Waits until every slot is done, or a worker has failed.
    changed_.wait(lock, [this] {
        return workers_.failed() || std::all_of(slots_.begin(), slots_.end(),
                                                [](const Slot& slot) { return slot.done; });
    });
    if (workers_.failed()) {
        // The job of the worker that failed is never done; the others end once they see
        // their jobs cancelled, and then none touches a slot any more.
        lock.unlock();
        workers_.stop();
        lock.lock();
    }
    // Moving the slots out lets the jobs and their writers be destroyed after the lock is
    // released.
    std::deque<Slot> dropped;
    dropped.swap(slots_);
    lock.unlock(); // the jobs' temporary files are removed as they go
}

bool FileJobRunner::advance(Slot& slot, uint64_t bytes) {
    std::lock_guard lock(mutex_);
    // Bytes add up until next() takes them, and the returned flag tells the decoder to stop.
    slot.produced += bytes;
    changed_.notify_all();
    return slot.cancelled;
}

void FileJobRunner::work(std::stop_token stop) {
    EntryDecoder decoder; // one per thread: libdeflate's decompressor is not shared
    std::unique_lock lock(mutex_);
    for (;;) {
        Slot* slot = nullptr;
        const auto waiting = [&] {
            const auto found = std::find_if(slots_.begin(), slots_.end(),
                                            [](const Slot& s) { return !s.started; });
            slot = found == slots_.end() ? nullptr : &*found;
            return slot != nullptr;
        };
        // The predicate finds the first unstarted slot; the wait returns false once a stop is
        // requested.
        if (!changed_.wait(lock, stop, waiting) || stop.stop_requested())
            return;
        slot->started = true;
        lock.unlock();
        // The slot pointer stays valid without the lock, because push_back on a deque keeps
        // references to existing elements.
        run(*slot, decoder, [this, slot](uint64_t bytes) { return advance(*slot, bytes); });
        lock.lock();
        slot->done = true;
        changed_.notify_all();
    }
}

void FileJobRunner::run(Slot& slot, EntryDecoder& decoder, const DecodeProgress& progress) {
    FileJob& job = *slot.job;
    // Without a folder, writer stays null and the sink accepts every buffer without writing, which
    // is how testing runs.
    if (job.folder) {
        job.writer = std::make_unique<OutputFileWriter>(job.folder->get(), job.leaf);
        if (!job.writer->open()) {
            job.error = errno;
            return;
        }
    }
    job.opened = true;
    OutputFileWriter* writer = job.writer.get();
    const DataSink sink = [writer](const uint8_t* data, size_t size) {
        return !writer || writer->write(data, size);
    };
    job.result =
        decoder.decode(archiveFd_, *job.entry, *job.extent, std::move(job.cipher), sink, progress);
    // errno is saved straight after decode, before finish() can change it.
    job.error = errno;
    // Data whose authentication code does not match are never kept: they are not the ones
    // written with this password.
    const bool keep =
        job.result.status == DecodeStatus::Ok || job.result.status == DecodeStatus::CrcMismatch;
    // Only kept data get their mode and time set and their file closed; a writer left unfinished
    // is later destroyed uncommitted, and its destructor unlinks the temporary file.
    if (writer && keep && !writer->finish(job.mode, job.entry->modificationTime()))
        job.finishError = errno;
}

} // namespace qib::ziplib
