// Compresses a large file part by part on worker threads, each part on its own (with
// libdeflate, or at level 9 with zlib and the end of the part before as its history), and
// hands the parts back in order as pieces of one deflate stream. zlib streaming a large file
// on one thread left the other core idle and was the slowest step of a first backup.
#pragma once

#include "format/Reporter.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qib::ziplib {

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

    // Queues the next part of the file; `last` for the part that ends it.
    void submit(std::vector<uint8_t> data, bool last);
    // Parts queued and not yet taken back.
    size_t pending() const;
    // Waits for the oldest queued part, ticking the reporter meanwhile; nullopt when the
    // caller stopped.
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
    void run();

    int level_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Slot> slots_; // in file order; the front is the next to hand back
    std::vector<uint8_t> history_; // the end of the part submitted last
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace qib::ziplib
