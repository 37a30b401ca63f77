// Compresses a large file part by part on worker threads, each part on its own (with
// libdeflate, or at level 9 with zlib and the end of the part before as its history), and
// hands the parts back in order as pieces of one deflate stream. zlib streaming a large file
// on one thread left the other core idle and was the slowest step of a first backup.
#pragma once

#include "format/Reporter.h"
#include "format/WorkerThreads.h"
#include "zip/Deflaters.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace qib::ziplib {

class PartDeflater;

class PartCompressor {
public:
    struct Part {
        std::vector<uint8_t> packed; // deflate bytes, to be written as they are
        size_t length = 0;           // bytes of the file
        uint32_t crc = 0;            // CRC-32 of those bytes
        bool outOfMemory = false;    // the part could not be made
    };

    // `level` is the user's level 1 to 9.
    PartCompressor(int level, unsigned threads);
    ~PartCompressor();
    PartCompressor(const PartCompressor&) = delete;
    PartCompressor& operator=(const PartCompressor&) = delete;

    // Queues the next part of the file; `last` for the part that ends it. Without a worker
    // (none could be started) the part is compressed here and now.
    void submit(std::vector<uint8_t> data, bool last);
    // Parts queued and not yet taken back.
    size_t pending() const;
    // Waits for the oldest queued part, ticking the reporter meanwhile; nullopt when the
    // caller stopped. Rethrows what ended a worker.
    std::optional<Part> next(Reporter& reporter);

private:
    struct Slot {
        std::vector<uint8_t> data;
        std::vector<uint8_t> history; // the end of the part before, for zlib
        bool last = false;
        bool started = false;
        bool done = false;
        Part part;
    };
    void run(std::stop_token stop);

    int level_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<Slot> slots_;       // in file order; the front is the next to hand back
    std::vector<uint8_t> history_; // the end of the part submitted last
    std::unique_ptr<PartDeflater> callerDeflater_; // made when the caller compresses the parts
    WorkerThreads workers_; // last: the workers end before what they use goes
};

} // namespace qib::ziplib
