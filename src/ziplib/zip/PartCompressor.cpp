#include "zip/PartCompressor.h"

#include "format/DeflateJoin.h"
#include "zip/Deflaters.h"

#include <algorithm>
#include <libdeflate.h>
#include <zlib.h>

namespace qib::ziplib {

// One thread's deflater: libdeflate, or zlib where partsThroughZlib says so.
class PartDeflater {
public:
    explicit PartDeflater(int level) : zlib_(partsThroughZlib(level)) {
        if (!zlib_)
            libdeflate_.reset(libdeflate_alloc_compressor(libdeflateLevel(level)));
        else
            zlibReady_ = deflateInit2(&stream_, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                                      Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~PartDeflater() {
        if (zlibReady_)
            deflateEnd(&stream_);
    }
    PartDeflater(const PartDeflater&) = delete;
    PartDeflater& operator=(const PartDeflater&) = delete;

    // Deflates `data` into `packed` so that it ends on a byte boundary (and ends the stream
    // when `last`); false when deflate does not make it smaller or there is no compressor.
    bool deflate(const std::vector<uint8_t>& data, const std::vector<uint8_t>& history, bool last,
                 std::vector<uint8_t>& packed) {
        packed.resize(data.size());
        if (!zlib_) {
            packed.resize(libdeflate_ == nullptr ? 0
                                                 : libdeflate_deflate_compress(
                                                       libdeflate_.get(), data.data(), data.size(),
                                                       packed.data(), packed.size()));
            return !packed.empty() && (last || makeJoinable(packed, data.size()));
        }
        if (!zlibReady_ || deflateReset(&stream_) != Z_OK ||
            (!history.empty() && deflateSetDictionary(&stream_, history.data(),
                                                      static_cast<uInt>(history.size())) != Z_OK))
            return false;
        stream_.next_in = const_cast<Bytef*>(data.data());
        stream_.avail_in = static_cast<uInt>(data.size());
        stream_.next_out = packed.data();
        stream_.avail_out = static_cast<uInt>(packed.size());
        // A sync flush ends the part with an empty stored block: on a byte boundary, the
        // stream not ended. Output that fills the whole room may be incomplete.
        const int status = ::deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool complete =
            last ? status == Z_STREAM_END
                 : status == Z_OK && stream_.avail_in == 0 && stream_.avail_out > 0;
        packed.resize(complete ? packed.size() - stream_.avail_out : 0);
        return complete;
    }

private:
    bool zlib_;
    CompressorPtr libdeflate_;
    z_stream stream_{};
    bool zlibReady_ = false;
};

namespace {

// zlib's window: the history a part can reach back into.
constexpr size_t kHistory = 32u << 10;

// A part that deflate does not make smaller goes in stored blocks, as zlib keeps them.
void compressPart(PartDeflater& deflater, const std::vector<uint8_t>& data,
                  const std::vector<uint8_t>& history, bool last, PartCompressor::Part& part) {
    part.length = data.size();
    part.crc = libdeflate_crc32(0, data.data(), data.size());
    if (!data.empty() && deflater.deflate(data, history, last, part.packed))
        return;
    part.packed.clear();
    appendStoredBlocks(part.packed, data.data(), data.size(), last);
}

// Without a compressor (no memory) every part is stored: the entry is still right. A part that
// cannot be made at all says so.
PartCompressor::Part compressGuarded(PartDeflater& deflater, const std::vector<uint8_t>& data,
                                     const std::vector<uint8_t>& history, bool last) {
    PartCompressor::Part part;
    try {
        compressPart(deflater, data, history, last, part);
    } catch (const std::bad_alloc&) {
        part = PartCompressor::Part{};
        part.outOfMemory = true;
    }
    return part;
}

} // namespace

PartCompressor::PartCompressor(int level, unsigned threads)
    : level_(level), workers_([this] {
          const std::lock_guard lock(mutex_);
          changed_.notify_all();
      }) {
    workers_.start(threads, [this](std::stop_token stop) { run(stop); });
}

PartCompressor::~PartCompressor() = default;

void PartCompressor::submit(std::vector<uint8_t> data, bool last) {
    std::vector<uint8_t> history;
    if (partsThroughZlib(level_)) {
        history = std::move(history_);
        const size_t kept = std::min(kHistory, data.size());
        history_.assign(data.end() - static_cast<ptrdiff_t>(kept), data.end());
    }
    if (workers_.started() == 0) {
        if (!callerDeflater_)
            callerDeflater_ = std::make_unique<PartDeflater>(level_);
        Slot& slot = slots_.emplace_back();
        slot.part = compressGuarded(*callerDeflater_, data, history, last);
        slot.started = slot.done = true;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        Slot& slot = slots_.emplace_back();
        slot.data = std::move(data);
        slot.history = std::move(history);
        slot.last = last;
    }
    changed_.notify_all();
}

size_t PartCompressor::pending() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

void PartCompressor::run(std::stop_token stop) {
    PartDeflater deflater(level_);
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
        Part part = compressGuarded(deflater, slot->data, slot->history, slot->last);
        lock.lock();
        slot->part = std::move(part);
        slot->data = {};
        slot->history = {};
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
