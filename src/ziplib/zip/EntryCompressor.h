// Turning one file into one entry. Files within a memory budget are read whole and
// compressed with libdeflate on worker threads; larger ones are read part by part on the
// calling thread and their parts deflated on worker threads (PartCompressor). Either way
// a file that changes or vanishes while it is read gives no entry at all, never one whose
// data, sizes and CRC disagree.
#pragma once

#include "format/FileIo.h"
#include "format/Reporter.h"
#include "format/WorkerThreads.h"
#include "format/ZipFormat.h"
#include "zip/FileScanner.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace qib::ziplib {

// Files up to this size are compressed in memory.
constexpr uint64_t kInMemoryLimit = 16u << 20;

struct AddJob {
    SourceFile source;
    bool store = false; // by level 0 or by suffix
    bool encrypt = false;
    QibEncryptMethod encryptMethod = QIB_ENCRYPT_CLASSIC;
    std::string password;
    bool inMemory = true;

    // The result: the entry (without its offset) and, in memory, its data.
    ZipEntry entry;
    std::vector<uint8_t> data;
    QibError error = QIB_ERR_NONE;
    int sysError = 0;
};

// The entry of a file or folder as far as it is known before its data.
ZipEntry entryFor(const std::string& name, const struct stat& status, bool encrypt);

class JobCompressor;

// Runs the in-memory jobs on worker threads, in order and ahead of the writer, within a
// memory budget. Without a worker (none could be started) each job is done when it is waited for.
class CompressionPool {
public:
    CompressionPool(std::vector<AddJob>& jobs, int level, unsigned threads);
    ~CompressionPool();
    CompressionPool(const CompressionPool&) = delete;
    CompressionPool& operator=(const CompressionPool&) = delete;

    // Waits for job index, ticking the reporter meanwhile; false when the caller stopped.
    // Rethrows what ended a worker.
    bool waitFor(size_t index, Reporter& reporter);
    // The job's data has been written; its memory goes back to the budget.
    void release(size_t index);

private:
    enum class State : uint8_t { Waiting, Busy, Done };
    void run(std::stop_token stop);

    std::vector<AddJob>& jobs_;
    std::vector<State> states_;
    std::vector<size_t> costs_;
    int level_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    size_t next_ = 0;
    size_t budgetUsed_ = 0;
    std::unique_ptr<JobCompressor> callerCompressor_; // made when the caller does the jobs
    WorkerThreads workers_; // last: the workers end before what they use goes
};

enum class StreamResult { Written, Skipped, WriteFailed, Stopped };

// Writes a large file as an entry at the output's position (local header included);
// reports its progress. On Skipped the job's error says why and the output is as before.
StreamResult writeStreamed(AddJob& job, int level, OutputFile& out, Reporter& reporter);

} // namespace qib::ziplib
