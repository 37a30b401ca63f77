#include "unz/FileJobs.h"

#include <algorithm>
#include <cerrno>

namespace qib::ziplib {

FileJobRunner::FileJobRunner(int archiveFd, unsigned threads) : archiveFd_(archiveFd)
{
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

FileJobRunner::~FileJobRunner()
{
    cancelAll();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void FileJobRunner::submit(std::unique_ptr<FileJob> job)
{
    {
        std::lock_guard lock(mutex_);
        const bool work = !job->refusal;
        slots_.push_back(Slot{std::move(job)});
        slots_.back().started = slots_.back().done = !work;
    }
    changed_.notify_all();
}

const FileJob& FileJobRunner::front() const
{
    std::lock_guard lock(mutex_);
    return *slots_.front().job;
}

void FileJobRunner::cancelFront()
{
    std::lock_guard lock(mutex_);
    slots_.front().cancelled = true;
}

size_t FileJobRunner::queued() const
{
    std::lock_guard lock(mutex_);
    return slots_.size();
}

std::unique_ptr<FileJob> FileJobRunner::next(const std::function<bool(uint64_t)>& progress)
{
    std::unique_lock lock(mutex_);
    Slot& slot = slots_.front();
    for (;;) {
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
        changed_.wait(lock);
    }
    std::unique_ptr<FileJob> job = std::move(slot.job);
    slots_.pop_front();
    return job;
}

void FileJobRunner::cancelAll()
{
    std::unique_lock lock(mutex_);
    for (Slot& slot : slots_) {
        slot.cancelled = true;
        if (!slot.started)
            slot.started = slot.done = true;
    }
    changed_.wait(lock, [this] {
        return std::all_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.done; });
    });
    std::deque<Slot> dropped;
    dropped.swap(slots_);
    lock.unlock(); // the jobs' temporary files are removed as they go
}

bool FileJobRunner::advance(Slot& slot, uint64_t bytes)
{
    std::lock_guard lock(mutex_);
    slot.produced += bytes;
    changed_.notify_all();
    return slot.cancelled;
}

void FileJobRunner::work()
{
    EntryDecoder decoder; // one per thread: libdeflate's decompressor is not shared
    std::unique_lock lock(mutex_);
    for (;;) {
        Slot* slot = nullptr;
        changed_.wait(lock, [&] {
            const auto waiting = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.started; });
            slot = waiting == slots_.end() ? nullptr : &*waiting;
            return stopping_ || slot != nullptr;
        });
        if (stopping_)
            return;
        slot->started = true;
        lock.unlock();
        try {
            run(*slot, decoder);
        } catch (...) {
            slot->job->failure = std::current_exception();
        }
        lock.lock();
        slot->done = true;
        changed_.notify_all();
    }
}

void FileJobRunner::run(Slot& slot, EntryDecoder& decoder)
{
    FileJob& job = *slot.job;
    if (job.folder) {
        job.writer = std::make_unique<OutputFileWriter>(job.folder->get(), job.leaf);
        if (!job.writer->open()) {
            job.error = errno;
            return;
        }
    }
    job.opened = true;
    OutputFileWriter* writer = job.writer.get();
    const DataSink sink = [writer](const uint8_t* data, size_t size) { return !writer || writer->write(data, size); };
    job.result = decoder.decode(archiveFd_, *job.entry, *job.extent, std::move(job.cipher), sink,
                                [this, &slot](uint64_t bytes) { return advance(slot, bytes); });
    job.error = errno;
    // Data whose authentication code does not match are never kept: they are not the ones
    // written with this password.
    const bool keep = job.result.status == DecodeStatus::Ok || job.result.status == DecodeStatus::CrcMismatch;
    if (writer && keep && !writer->finish(job.mode, job.entry->modificationTime()))
        job.finishError = errno;
}

} // namespace qib::ziplib
