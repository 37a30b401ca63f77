// Reading one entry's data: decryption, inflating and the CRC, with the entry's claimed
// sizes as hard limits so that a lying archive cannot make it write or allocate more.
#pragma once

#include "format/ZipCrypto.h"
#include "format/ZipFormat.h"

#include <functional>
#include <libdeflate.h>
#include <memory>
#include <optional>

namespace qib::ziplib {

enum class DecodeStatus { Ok, CrcMismatch, Damaged, ReadError, WriteFailed, Stopped };

struct DecodeResult {
    DecodeStatus status = DecodeStatus::Ok;
    uint32_t crc = 0; // of the data produced
};

// Receives the entry's data in order; false stops with WriteFailed.
using DataSink = std::function<bool(const uint8_t*, size_t)>;
// Told the bytes the sink took, as they go; true stops with Stopped.
using DecodeProgress = std::function<bool(uint64_t)>;

class EntryDecoder {
public:
    EntryDecoder();
    ~EntryDecoder();
    EntryDecoder(const EntryDecoder&) = delete;
    EntryDecoder& operator=(const EntryDecoder&) = delete;

    // cipher, when given, stands after the entry's encryption header.
    DecodeResult decode(int archiveFd, const ZipEntry& entry, const EntryExtent& extent,
                        std::optional<ZipCrypto> cipher, const DataSink& sink, const DecodeProgress& progress);

private:
    DecodeResult decodeInMemory(int archiveFd, const ZipEntry& entry, uint64_t offset, uint64_t size,
                                std::optional<ZipCrypto>& cipher, const DataSink& sink, const DecodeProgress& progress);
    DecodeResult decodeStreamed(int archiveFd, const ZipEntry& entry, uint64_t offset, uint64_t size,
                                std::optional<ZipCrypto>& cipher, const DataSink& sink, const DecodeProgress& progress);

    libdeflate_decompressor* decompressor_;
};

} // namespace qib::ziplib
