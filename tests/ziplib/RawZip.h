// Builds zip archives byte by byte, including broken and hostile ones that no tool would
// write, for the tests of the unzip library's defences.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qib::ziplibtest {

struct RawEntry {
    RawEntry(std::string entryName, std::string content, uint16_t entryMethod = 0)
        : name(std::move(entryName)), plain(std::move(content)), method(entryMethod) {}
    std::string name;
    std::string plain;    // the entry's content
    uint16_t method = 0;  // 0 stored, 8 deflated (compressed here), others stored as they are
    bool compress = true; // false: plain is written as the method's data unchanged
    uint16_t flags = 0;
    uint16_t versionMadeBy = 3 << 8 | 20;
    uint32_t externalAttributes = 0100644u << 16;
    std::optional<uint32_t> crc;              // default: of plain
    std::optional<uint64_t> compressedSize;   // claimed; default: real
    std::optional<uint64_t> uncompressedSize; // claimed; default: real
    std::string centralExtra;                 // raw extra block of the central header
    std::optional<size_t> sameDataAs; // central header points at an earlier entry's local header
};

struct RawZipOptions {
    std::optional<uint16_t> entryCount;
    std::optional<uint32_t> centralSize;
    std::string prefix; // bytes before the archive
};

std::string rawDeflate(const std::string& plain);
std::string buildZip(const std::vector<RawEntry>& entries, const RawZipOptions& options = {});

} // namespace qib::ziplibtest
