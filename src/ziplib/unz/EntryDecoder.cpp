#include "unz/EntryDecoder.h"

#include "format/FileIo.h"

#include <isa-l/igzip_lib.h>
#include <vector>

namespace qib::ziplib {

namespace {

// Entries up to this size (both ways) are read and inflated whole with libdeflate, which is
// two to three times as fast as zlib's streaming; each extraction thread may hold one.
constexpr uint64_t kInMemoryLimit = 16u << 20;
constexpr size_t kChunk = 1u << 20;

// Reads the authentication code after the data and compares it with the one of the data
// decrypted.
DecodeStatus authenticate(int archiveFd, const EntryDecoder::Layout& layout, EntryCipher& cipher) {
    uint8_t code[kAesAuthCodeSize];
    if (layout.trailer > sizeof code ||
        !readAt(archiveFd, code, layout.trailer, layout.offset + layout.size))
        return DecodeStatus::ReadError;
    return layout.trailer == 0 || cipher.authentic(code) ? DecodeStatus::Ok
                                                         : DecodeStatus::AuthFailed;
}

DecodeResult checked(const ZipEntry& entry, const EntryDecoder::Layout& layout, uint32_t crc) {
    return {!layout.crcStored || crc == entry.crc ? DecodeStatus::Ok : DecodeStatus::CrcMismatch,
            crc};
}

} // namespace

EntryDecoder::EntryDecoder() : decompressor_(libdeflate_alloc_decompressor()) {}

EntryDecoder::~EntryDecoder() {
    libdeflate_free_decompressor(decompressor_);
}

DecodeResult EntryDecoder::decode(int archiveFd, const ZipEntry& entry, const EntryExtent& extent,
                                  std::optional<EntryCipher> cipher, const DataSink& sink,
                                  const DecodeProgress& progress) {
    Layout layout{extent.dataOffset, extent.dataEnd - extent.dataOffset, 0, entry.method, true};
    if (entry.isEncrypted()) {
        const std::optional<EncryptionFrame> frame = encryptionFrame(entry);
        if (!frame || !cipher || layout.size < frame->header + frame->trailer)
            return {DecodeStatus::Damaged};
        layout.offset += frame->header;
        layout.size -= frame->header + frame->trailer;
        layout.trailer = frame->trailer;
        if (frame->aes) {
            layout.method = frame->aes->method;
            layout.crcStored = frame->aes->vendorVersion != 2; // AE-2 stores no CRC
        }
    }
    if (layout.method == kMethodStored && layout.size != entry.uncompressedSize)
        return {DecodeStatus::Damaged};
    if (layout.size <= kInMemoryLimit && entry.uncompressedSize <= kInMemoryLimit &&
        decompressor_ != nullptr)
        return decodeInMemory(archiveFd, entry, layout, cipher, sink, progress);
    return decodeStreamed(archiveFd, entry, layout, cipher, sink, progress);
}

DecodeResult EntryDecoder::decodeInMemory(int archiveFd, const ZipEntry& entry,
                                          const Layout& layout, std::optional<EntryCipher>& cipher,
                                          const DataSink& sink, const DecodeProgress& progress) {
    std::vector<uint8_t> packed(static_cast<size_t>(layout.size));
    if (!readAt(archiveFd, packed.data(), packed.size(), layout.offset))
        return {DecodeStatus::ReadError};
    if (cipher) {
        cipher->decrypt(packed.data(), packed.size());
        // Checked before anything is inflated or handed on.
        if (const DecodeStatus status = authenticate(archiveFd, layout, *cipher);
            status != DecodeStatus::Ok)
            return {status};
    }
    std::vector<uint8_t> plain;
    if (layout.method == kMethodDeflated) {
        plain.resize(static_cast<size_t>(entry.uncompressedSize));
        size_t produced = 0;
        const auto status = libdeflate_deflate_decompress(
            decompressor_, packed.data(), packed.size(), plain.data(), plain.size(), &produced);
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
    return checked(entry, layout, crc);
}

DecodeResult EntryDecoder::decodeStreamed(int archiveFd, const ZipEntry& entry,
                                          const Layout& layout, std::optional<EntryCipher>& cipher,
                                          const DataSink& sink, const DecodeProgress& progress) {
    // Larger entries are inflated as they are read, with ISA-L's inflate: 2.5 times as fast
    // as zlib's here, in a fixed amount of memory.
    const bool inflating = layout.method == kMethodDeflated;
    uint64_t offset = layout.offset;
    uint64_t size = layout.size;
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
            if ((stream->avail_in == 0 && made < output.size()) ||
                (stream->avail_in == before && made == 0))
                break; // the input is used up (or nothing moves): read on
        }
    }
    // Data that were changed are reported as such rather than as damaged where the code
    // tells: it covers all the data, so only when all were read.
    if (cipher && size == 0)
        if (const DecodeStatus status = authenticate(archiveFd, layout, *cipher);
            status != DecodeStatus::Ok)
            return {status};
    if (!ended || produced != entry.uncompressedSize)
        return {DecodeStatus::Damaged};
    return checked(entry, layout, crc);
}

} // namespace qib::ziplib
