// Reading one entry's data: decryption, inflating, the CRC and AES's authentication code,
// with the entry's claimed sizes as hard limits so that a lying archive cannot make it write
// or allocate more.
#pragma once

#include "format/ZipFormat.h"
#include "unz/EntryCipher.h"

#include <functional>
#include <libdeflate.h>
#include <memory>
#include <optional>

namespace qib::ziplib {

// AuthFailed: the authentication code does not match; what the sink took must not be kept.
enum class DecodeStatus { Ok, CrcMismatch, AuthFailed, Damaged, ReadError, WriteFailed, Stopped };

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

    // cipher, given for an encrypted entry, stands after the entry's encryption header.
    DecodeResult decode(int archiveFd, const ZipEntry& entry, const EntryExtent& extent,
                        std::optional<EntryCipher> cipher, const DataSink& sink,
                        const DecodeProgress& progress);

    // Where an entry's compressed data lie and how they are to be read.
    struct Layout {
        uint64_t offset = 0;
        uint64_t size = 0;               // without encryption header and authentication code
        size_t trailer = 0;              // bytes of authentication code after the data
        uint16_t method = kMethodStored; // of the data inside the encryption
        bool crcStored = true;
    };

private:
    DecodeResult decodeInMemory(int archiveFd, const ZipEntry& entry, const Layout& layout,
                                std::optional<EntryCipher>& cipher, const DataSink& sink,
                                const DecodeProgress& progress);
    DecodeResult decodeStreamed(int archiveFd, const ZipEntry& entry, const Layout& layout,
                                std::optional<EntryCipher>& cipher, const DataSink& sink,
                                const DecodeProgress& progress);

    libdeflate_decompressor* decompressor_;
};

} // namespace qib::ziplib
