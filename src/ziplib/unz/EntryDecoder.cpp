#include "unz/EntryDecoder.h"

#include "format/FileIo.h"

#include <vector>
#include <isa-l/igzip_lib.h>

namespace qib::ziplib {

namespace {

// Entries up to this size (both ways) are read and inflated whole with libdeflate, which is
// two to three times as fast as zlib's streaming; each extraction thread may hold one.
constexpr uint64_t kInMemoryLimit = 16u << 20;
constexpr size_t kChunk = 1u << 20;

} // namespace

EntryDecoder::EntryDecoder() : decompressor_(libdeflate_alloc_decompressor()) {}

EntryDecoder::~EntryDecoder()
{
    libdeflate_free_decompressor(decompressor_);
}

DecodeResult EntryDecoder::decode(int archiveFd, const ZipEntry& entry, const EntryExtent& extent,
                                  std::optional<ZipCrypto> cipher, const DataSink& sink, const DecodeProgress& progress)
{
    uint64_t offset = extent.dataOffset;
    uint64_t size = extent.dataEnd - extent.dataOffset;
    if (entry.isEncrypted()) {
        if (size < ZipCrypto::kHeaderSize)
            return {DecodeStatus::Damaged};
        offset += ZipCrypto::kHeaderSize;
        size -= ZipCrypto::kHeaderSize;
    }
    if (entry.method == kMethodStored && size != entry.uncompressedSize)
        return {DecodeStatus::Damaged};
    if (size <= kInMemoryLimit && entry.uncompressedSize <= kInMemoryLimit && decompressor_ != nullptr)
        return decodeInMemory(archiveFd, entry, offset, size, cipher, sink, progress);
    return decodeStreamed(archiveFd, entry, offset, size, cipher, sink, progress);
}

DecodeResult EntryDecoder::decodeInMemory(int archiveFd, const ZipEntry& entry, uint64_t offset, uint64_t size,
                                          std::optional<ZipCrypto>& cipher, const DataSink& sink, const DecodeProgress& progress)
{
    std::vector<uint8_t> packed(static_cast<size_t>(size));
    if (!readAt(archiveFd, packed.data(), packed.size(), offset))
        return {DecodeStatus::ReadError};
    if (cipher)
        cipher->decrypt(packed.data(), packed.size());
    std::vector<uint8_t> plain;
    if (entry.method == kMethodDeflated) {
        plain.resize(static_cast<size_t>(entry.uncompressedSize));
        size_t produced = 0;
        const auto status = libdeflate_deflate_decompress(decompressor_, packed.data(), packed.size(), plain.data(),
                                                          plain.size(), &produced);
        if (status != LIBDEFLATE_SUCCESS || produced != plain.size())
            return {DecodeStatus::Damaged};
    } else {
        plain = std::move(packed);
    }
    const uint32_t crc = libdeflate_crc32(0, plain.data(), plain.size());
    if (!plain.empty() && !sink(plain.data(), plain.size()))
        return {DecodeStatus::WriteFailed, crc};
    if (progress(plain.size()))
        return {DecodeStatus::Stopped, crc};
    return {crc == entry.crc ? DecodeStatus::Ok : DecodeStatus::CrcMismatch, crc};
}

DecodeResult EntryDecoder::decodeStreamed(int archiveFd, const ZipEntry& entry, uint64_t offset, uint64_t size,
                                          std::optional<ZipCrypto>& cipher, const DataSink& sink, const DecodeProgress& progress)
{
    // Larger entries are inflated as they are read, with ISA-L's inflate: 2.5 times as fast
    // as zlib's here, in a fixed amount of memory.
    const bool inflating = entry.method == kMethodDeflated;
    std::unique_ptr<inflate_state> stream;
    if (inflating) {
        stream = std::make_unique<inflate_state>();
        isal_inflate_init(stream.get());
        stream->crc_flag = ISAL_DEFLATE;
    }
    std::vector<uint8_t> input(kChunk);
    std::vector<uint8_t> output(inflating ? kChunk : 0);
    uint64_t produced = 0;
    uint32_t crc = 0;
    bool ended = !inflating;
    const auto emit = [&](const uint8_t* data, size_t n) -> std::optional<DecodeStatus> {
        produced += n;
        if (produced > entry.uncompressedSize)
            return DecodeStatus::Damaged; // more data than the entry claims
        crc = libdeflate_crc32(crc, data, n);
        if (!sink(data, n))
            return DecodeStatus::WriteFailed;
        if (progress(n))
            return DecodeStatus::Stopped;
        return std::nullopt;
    };
    while (size > 0) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size, input.size()));
        if (!readAt(archiveFd, input.data(), n, offset))
            return {DecodeStatus::ReadError};
        offset += n;
        size -= n;
        if (cipher)
            cipher->decrypt(input.data(), n);
        if (!inflating) {
            if (auto failed = emit(input.data(), n))
                return {*failed};
            continue;
        }
        if (ended)
            break; // data after the end of the deflate stream
        stream->next_in = input.data();
        stream->avail_in = static_cast<uint32_t>(n);
        for (;;) {
            stream->next_out = output.data();
            stream->avail_out = static_cast<uint32_t>(output.size());
            const uint32_t before = stream->avail_in;
            if (isal_inflate(stream.get()) != ISAL_DECOMP_OK)
                return {DecodeStatus::Damaged};
            const size_t made = output.size() - stream->avail_out;
            if (made > 0)
                if (auto failed = emit(output.data(), made))
                    return {*failed};
            if (stream->block_state == ISAL_BLOCK_FINISH) {
                ended = true;
                break;
            }
            if ((stream->avail_in == 0 && made < output.size()) || (stream->avail_in == before && made == 0))
                break; // the input is used up (or nothing moves): read on
        }
    }
    if (!ended || produced != entry.uncompressedSize)
        return {DecodeStatus::Damaged};
    return {crc == entry.crc ? DecodeStatus::Ok : DecodeStatus::CrcMismatch, crc};
}

} // namespace qib::ziplib
