#include "zip/Deflaters.h"

#include <array>
#include <unistd.h>

namespace qib::ziplib {

namespace {

constexpr size_t kLook = 16u << 10;
// Below this size the looks would cost about what deflating the whole file costs.
constexpr uint64_t kLookMinimum = 4 * kLook;
// Files below this size go through libdeflate's slowest level at level 9: it makes them 2.6 %
// smaller than its level 8 at a time that is small in absolute terms (on the benchmark's
// 2,400 files below 4 KB: 41 KB less for 0.3 s more on one core).
constexpr size_t kSmallFile = 16u << 10;
constexpr int kSmallFileLevel = 12;

bool lookShrinks(libdeflate_compressor* look, const uint8_t* data, size_t size) {
    std::array<uint8_t, kLook> packed{};
    return libdeflate_deflate_compress(look, data, size, packed.data(), size * 98 / 100) != 0;
}

std::array<uint64_t, 3> lookOffsets(uint64_t size) {
    return {0, size / 2 - kLook / 2, size - kLook};
}

} // namespace

// The libraries' levels are the user's levels, mapped to libdeflate's so that archives come
// out about as small as Info-ZIP's at the same level, at a fraction of its time. Measured on
// source code: libdeflate at 6 is 0.02 % larger than Info-ZIP at 6, at 7 smaller, at 8
// smaller than Info-ZIP at 9. On the benchmark's word lists libdeflate at 6 is 5 to 8 % larger
// and at 7 about as large as Info-ZIP at 6, and at 8 (or 9) 0.3 to 1 % larger than Info-ZIP
// at 9; its near-optimal level 10 would be 5 % smaller there but takes 1.8 times Info-ZIP's
// time on one core, so 9 stays at 8.
int libdeflateLevel(int level) {
    return level <= 5 ? level : level <= 7 ? 7 : 8;
}

// On large text zlib at 9 beats libdeflate at 8 by 0.7 to 1 % (the benchmark's 105 MiB log
// and office file, in 4 MiB parts: 478 KB less), and unlike libdeflate it can start each part
// with the end of the part before as its history, so the seams cost nothing. It is faster than
// libdeflate 8 on the log and slower on the office file; about the same in sum.
bool partsThroughZlib(int level) {
    return level >= 9;
}

FileDeflaters::FileDeflaters(int level) : level_(level) {
    if (level > 0)
        regular_.reset(libdeflate_alloc_compressor(libdeflateLevel(level)));
    if (level >= 9)
        small_.reset(libdeflate_alloc_compressor(kSmallFileLevel));
}

bool FileDeflaters::ready() const {
    return level_ == 0 || (regular_ && (level_ < 9 || small_));
}

libdeflate_compressor* FileDeflaters::forSize(size_t size) const {
    return size < kSmallFile && small_ ? small_.get() : regular_.get();
}

CompressorPtr makeLookCompressor() {
    return CompressorPtr(libdeflate_alloc_compressor(1));
}

bool worthDeflating(libdeflate_compressor* look, const uint8_t* data, size_t size) {
    if (look == nullptr || size < kLookMinimum)
        return true;
    for (const uint64_t offset : lookOffsets(size)) {
        if (lookShrinks(look, data + offset, kLook))
            return true;
    }
    return false;
}

bool worthDeflating(libdeflate_compressor* look, int fd, uint64_t size) {
    if (look == nullptr || size < kLookMinimum)
        return true;
    std::array<uint8_t, kLook> sample{};
    for (const uint64_t offset : lookOffsets(size)) {
        if (::pread(fd, sample.data(), sample.size(), static_cast<off_t>(offset)) !=
                static_cast<ssize_t>(kLook) ||
            lookShrinks(look, sample.data(), kLook))
            return true;
    }
    return false;
}

} // namespace qib::ziplib
