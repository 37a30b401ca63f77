#include "format/DeflateJoin.h"

#include "format/ByteOrder.h"

#include <algorithm>
#include <array>
#include <zlib.h>

namespace qib::ziplib {

namespace {

// Finds where the last block of a raw deflate stream starts and where the stream ends, in
// bits from its start. zlib's inflate stops after every block's end code when asked
// (Z_BLOCK), saying how many bits it holds unused, whether that block was the last (64) and
// that it stopped at a block boundary (128).
struct StreamBounds {
    size_t finalHeaderBit = 0;
    size_t endBit = 0;
    bool ended = false;
};

bool findBounds(const std::vector<uint8_t>& stream, size_t originalSize, StreamBounds& bounds) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    std::array<uint8_t, 64u << 10> scratch{};
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    size_t produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = scratch.data();
        z.avail_out = static_cast<uInt>(scratch.size());
        status = inflate(&z, Z_BLOCK);
        produced += scratch.size() - z.avail_out;
        if (status == Z_OK && (z.data_type & 128) != 0) {
            const size_t bitsUsed =
                static_cast<size_t>(z.next_in - stream.data()) * 8 - (z.data_type & 63);
            if ((z.data_type & 64) != 0) {
                bounds.endBit = bitsUsed;
                bounds.ended = true;
            } else {
                bounds.finalHeaderBit = bitsUsed;
            }
        }
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break; // the stream is cut short
    }
    inflateEnd(&z);
    return status == Z_STREAM_END && bounds.ended && produced == originalSize && z.avail_in == 0;
}

} // namespace

bool makeJoinable(std::vector<uint8_t>& stream, size_t originalSize) {
    StreamBounds bounds;
    if (stream.size() > UINT32_MAX || !findBounds(stream, originalSize, bounds))
        return false;
    // The first bit of a block's header marks the last block.
    stream[bounds.finalHeaderBit / 8] &= static_cast<uint8_t>(~(1u << (bounds.finalHeaderBit % 8)));
    // An empty stored block: three zero header bits (not final, type 0), zeros up to the next
    // byte boundary, then its length 0 and the length's complement.
    const size_t endByte = bounds.endBit / 8;
    const unsigned endBits = bounds.endBit % 8;
    stream.resize((bounds.endBit + 3 + 7) / 8, 0);
    stream[endByte] &= static_cast<uint8_t>((1u << endBits) - 1);
    std::fill(stream.begin() + static_cast<std::ptrdiff_t>(endByte) + 1, stream.end(), 0);
    stream.insert(stream.end(), {0x00, 0x00, 0xFF, 0xFF});
    return true;
}

void appendStoredBlocks(std::vector<uint8_t>& out, const uint8_t* data, size_t size, bool final) {
    constexpr size_t kMaxBlock = 0xFFFF;
    do {
        const size_t n = std::min(size, kMaxBlock);
        const bool last = final && n == size;
        const auto len = static_cast<uint16_t>(n);
        ByteWriter header(out);
        header.u8(last ? 1 : 0);
        header.u16(len);
        header.u16(static_cast<uint16_t>(~len));
        out.insert(out.end(), data, data + n);
        data += n;
        size -= n;
    } while (size > 0);
}

} // namespace qib::ziplib
