// Extraction of the files of one archive on worker threads. The calling thread decides
// everything that may need the caller (names, overwriting, passwords) and queues each file as
// a job; the workers read, inflate, check and write it to its temporary file; the calling
// thread takes the jobs back in the order they were queued, reports them and names the
// files. Writing the files took most of a restore's time on one thread; this way the
// decoding, the writing and the caller's handling of the reports share the cores.
#pragma once

#include "ZipRecords.h"
#include "format/FileIo.h"
#include "format/WorkerThreads.h"
#include "format/ZipFormat.h"
#include "unz/EntryCipher.h"
#include "unz/EntryDecoder.h"
#include "unz/OutputTree.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace qib::ziplib {

// A report that waits for its turn: an entry refused before any work on it.
struct Refusal {
    QibSkipType type;
    QibError code;
    int sysError;
    std::string why; // message before the entry's name; none without a code
};

// The question whether to overwrite an existing file, asked when the job's turn comes.
struct OverwriteQuestion {
    bool archivedNewer = false;
};

struct FileJob {
    // Set by the calling thread.
    std::optional<Refusal> refusal; // nothing to do but report it
    std::optional<OverwriteQuestion> question;
    size_t index = 0;
    const ZipEntry* entry = nullptr;
    const EntryExtent* extent = nullptr;
    std::shared_ptr<const Fd> folder; // none when only testing
    std::string leaf;
    std::optional<EntryCipher> cipher;
    mode_t mode = 0;
    std::string path; // below the base folder, while the file waits for its name

    // Set by the worker.
    std::unique_ptr<OutputFileWriter> writer;
    bool opened = false; // the temporary file could be made (always when testing)
    DecodeResult result;
    int error = 0;        // errno of a failed create, read or write
    int finishError = -1; // errno of a failed close, or -1
};

class FileJobRunner {
public:
    FileJobRunner(int archiveFd, unsigned threads);
    ~FileJobRunner();
    FileJobRunner(const FileJobRunner&) = delete;
    FileJobRunner& operator=(const FileJobRunner&) = delete;

    void submit(std::unique_ptr<FileJob> job);
    size_t queued() const;
    // The oldest job; only what the calling thread set may be read while it runs.
    const FileJob& front() const;
    // Stops the oldest job; next() still hands it back.
    void cancelFront();
    // Waits for the oldest job, passing its bytes to `progress` as the worker writes them;
    // when progress answers true the job is stopped. Returns the job once its worker is done.
    // Without a worker (none could be started) the job runs here. Rethrows what ended a worker
    // (out of memory, say).
    std::unique_ptr<FileJob> next(const std::function<bool(uint64_t)>& progress);
    // Drops every queued job after the running ones have stopped; their temporary files go.
    void cancelAll();

private:
    struct Slot {
        std::unique_ptr<FileJob> job;
        bool started = false;
        bool done = false;
        bool cancelled = false;
        uint64_t produced = 0; // bytes written and not yet taken by next()
    };
    void work(std::stop_token stop);
    // `progress` takes the bytes written; true when the job is to stop.
    void run(Slot& slot, EntryDecoder& decoder, const DecodeProgress& progress);
    // Records bytes of a job running on a worker; true when it is to stop.
    bool advance(Slot& slot, uint64_t bytes);
    void runFrontHere(const std::function<bool(uint64_t)>& progress);

    int archiveFd_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Slot> slots_; // in the order queued; slots stay put while their jobs run
    std::optional<EntryDecoder> callerDecoder_; // made when the caller runs the jobs
    WorkerThreads workers_;                     // last: the workers end before what they use goes
};

} // namespace qib::ziplib
