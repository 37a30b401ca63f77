#include "zip/PartCompressor.h"

#include "format/DeflateJoin.h"
#include "zip/Deflaters.h"

#include <libdeflate.h>

namespace qib::ziplib {

namespace {

// A part that deflate does not make smaller goes in stored blocks, as zlib keeps them.
void compressPart(libdeflate_compressor* compressor, const std::vector<uint8_t>& data, bool last,
                  PartCompressor::Part& part) {
    part.length = data.size();
    part.crc = libdeflate_crc32(0, data.data(), data.size());
    if (compressor != nullptr && !data.empty()) {
        part.packed.resize(data.size());
        part.packed.resize(libdeflate_deflate_compress(compressor, data.data(), data.size(),
                                                       part.packed.data(), part.packed.size()));
        if (!part.packed.empty() && (last || makeJoinable(part.packed, data.size())))
            return;
    }
    part.packed.clear();
    appendStoredBlocks(part.packed, data.data(), data.size(), last);
}

// Without a compressor (no memory) every part is stored: the entry is still right. A part that
// cannot be made at all says so.
PartCompressor::Part compressGuarded(libdeflate_compressor* compressor,
                                     const std::vector<uint8_t>& data, bool last) {
    PartCompressor::Part part;
    try {
        compressPart(compressor, data, last, part);
    } catch (const std::bad_alloc&) {
        part = PartCompressor::Part{};
        part.outOfMemory = true;
    }
    return part;
}

} // namespace

PartCompressor::PartCompressor(int libdeflateLevel, unsigned threads)
    : level_(libdeflateLevel), workers_([this] {
          const std::lock_guard lock(mutex_);
          changed_.notify_all();
      }) {
    workers_.start(threads, [this](std::stop_token stop) { run(stop); });
}

PartCompressor::~PartCompressor() = default;

void PartCompressor::submit(std::vector<uint8_t> data, bool last) {
    if (workers_.started() == 0) {
        if (!callerCompressor_)
            callerCompressor_.reset(libdeflate_alloc_compressor(level_));
        Slot& slot = slots_.emplace_back();
        slot.part = compressGuarded(callerCompressor_.get(), data, last);
        slot.started = slot.done = true;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        Slot& slot = slots_.emplace_back();
        slot.data = std::move(data);
        slot.last = last;
    }
    changed_.notify_all();
}

size_t PartCompressor::pending() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

void PartCompressor::run(std::stop_token stop) {
    const CompressorPtr compressor(libdeflate_alloc_compressor(level_));
    std::unique_lock lock(mutex_);
    while (true) {
        Slot* slot = nullptr;
        const auto waiting = [&] {
            for (Slot& s : slots_)
                if (!s.started) {
                    slot = &s;
                    return true;
                }
            return false;
        };
        if (!changed_.wait(lock, stop, waiting) || stop.stop_requested())
            return;
        // A deque keeps its elements in place while others are added at the back or the
        // front one is taken, so the slot stays valid without the lock.
        slot->started = true;
        lock.unlock();
        Part part = compressGuarded(compressor.get(), slot->data, slot->last);
        lock.lock();
        slot->part = std::move(part);
        slot->data = {};
        slot->done = true;
        changed_.notify_all();
    }
}

std::optional<PartCompressor::Part> PartCompressor::next(Reporter& reporter) {
    std::unique_lock lock(mutex_);
    const bool done = waitTicking(lock, changed_, reporter,
                                  [this] { return slots_.front().done || workers_.failed(); });
    if (!slots_.front().done)
        workers_.rethrowFailure();
    if (!done)
        return std::nullopt;
    Part part = std::move(slots_.front().part);
    slots_.pop_front();
    return part;
}

} // namespace qib::ziplib
