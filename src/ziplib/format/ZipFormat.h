// The zip format as both libraries read and write it: entries, the central directory with
// its Zip64 records, local headers and the extra fields this system uses. Every length read
// from an archive is checked against the bytes that are really there before it is used.
#pragma once

#include "format/ByteOrder.h"
#include "format/DosTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qib::ziplib {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kDataDescriptorSignature = 0x08074b50;

constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;

constexpr uint32_t kMax32 = 0xFFFFFFFFu;
constexpr uint16_t kMax16 = 0xFFFF;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kFlagStrongEncryption = 0x0040;
constexpr uint16_t kFlagUtf8 = 0x0800;

constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;

constexpr uint16_t kExtraZip64 = 0x0001;
constexpr uint16_t kExtraTimestamp = 0x5455;

constexpr uint8_t kHostMsDos = 0;
constexpr uint8_t kHostUnix = 3;
constexpr uint8_t kHostNtfs = 11;
constexpr uint8_t kHostVfat = 14;
// Entries we write: made on Unix (mode bits in the external attributes), format 3.0.
constexpr uint16_t kVersionMadeBy = kHostUnix << 8 | 30;

struct ZipEntry {
    std::string name; // stored bytes
    uint16_t versionMadeBy = kVersionMadeBy;
    uint16_t versionNeeded = 20;
    uint16_t flags = 0;
    uint16_t method = kMethodStored;
    DosDateTime dosTime;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint64_t localOffset = 0; // file position of the local header
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    std::string extra; // extra fields of the central header other than Zip64
    std::string comment;
    std::optional<int64_t> modTime; // UTC, from the extended-timestamp field

    uint8_t host() const { return static_cast<uint8_t>(versionMadeBy >> 8); }
    bool isEncrypted() const { return (flags & kFlagEncrypted) != 0; }
    bool isDirectory() const;
    bool isSymlink() const;
    // Names from MS-DOS and Windows tools may use "\" as separator.
    bool backslashIsSeparator() const;
    // The extended timestamp when present, else the DOS time taken as local time.
    int64_t modificationTime() const;
    // The byte the decrypted encryption header ends with.
    uint8_t checkByte() const;
};

struct ZipDirectory {
    std::vector<ZipEntry> entries;
    uint64_t centralOffset = 0; // file position of the first central header
    uint64_t centralSize = 0;
    std::string comment;
};

enum class DirectoryStatus { Ok, NotZip, Damaged, ReadError, MultiPart };

// The records of the central directory as stored, field by field. Every reader of archives
// decodes them here; what a damaged or unusual value means is the reader's own policy.

struct EndRecordFields {
    uint16_t thisDisk = 0;
    uint16_t centralDisk = 0;
    uint16_t entryCount = 0; // of the whole archive
    uint32_t centralSize = 0;
    uint32_t centralOffset = 0;
    uint16_t commentLength = 0;
};

// p holds kEndSize bytes starting at the end record's signature.
EndRecordFields parseEndRecord(const uint8_t* p);

// The position of the last end-record signature that starts before `before` and leaves room
// for the record in data, or nothing.
std::optional<size_t> findEndSignature(const uint8_t* data, size_t size, size_t before);

struct Zip64LocatorFields {
    uint32_t recordDisk = 0;
    uint64_t recordOffset = 0; // as recorded, before any shift
    uint32_t diskCount = 0;
};

// p holds kZip64LocatorSize bytes; false when they are no locator.
bool parseZip64Locator(const uint8_t* p, Zip64LocatorFields& locator);

struct Zip64EndFields {
    uint32_t thisDisk = 0;
    uint32_t centralDisk = 0;
    uint64_t entryCount = 0;
    uint64_t centralSize = 0;
    uint64_t centralOffset = 0;
};

// p holds kZip64EndSize bytes; false when they are no Zip64 end record.
bool parseZip64End(const uint8_t* p, Zip64EndFields& record);

// The fixed part of a central header, without name, extra field and comment.
struct CentralHeaderFields {
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    DosDateTime dosTime;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
    uint16_t commentLength = 0;
    uint16_t diskStart = 0;
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    uint32_t localOffset = 0;

    size_t variableLength() const { return size_t{nameLength} + extraLength + commentLength; }
};

// p holds kCentralHeaderSize bytes; false when they do not start with the header's signature.
bool parseCentralHeaderFields(const uint8_t* p, CentralHeaderFields& header);

// Takes the values of a Zip64 extra field (its data, after id and length) for exactly those
// sizes that hold their 32-bit marker, and for the offset when offsetMarked. The field holds
// only these values, in the order uncompressed, compressed, offset. False when it is too short
// for them; the values found before that are taken.
bool applyZip64Field(std::string_view field, uint64_t& uncompressedSize, uint64_t& compressedSize,
                     uint64_t& localOffset, bool offsetMarked);

// Reads the central directory of the archive open as fd. Offsets in the result are file
// positions (bytes prepended to the archive are accounted for). Allocates no more than the
// central directory's real size.
DirectoryStatus readZipDirectory(int fd, uint64_t fileSize, ZipDirectory& dir);

// Where an entry lies in the archive file, from its local header.
struct EntryExtent {
    uint64_t start = 0;      // local header
    uint64_t dataOffset = 0; // first byte of data (encryption header included)
    uint64_t dataEnd = 0;
    uint64_t end = 0; // start of the next entry or of the central directory
    bool valid = false;
};

enum class ExtentStatus { Ok, Overlap, Damaged };

// Reads every local header and checks that no entry's data reaches into another entry or
// the central directory. Sorting by offset keeps this fast for a million entries.
// Entries whose local header is unreadable are marked not valid; with them present the
// result is Damaged (unless entries overlap, which wins).
ExtentStatus readEntryExtents(int fd, const ZipDirectory& dir, std::vector<EntryExtent>& extents);

// The extended-timestamp field (modification time only), empty when the time does not fit.
std::string extendedTimestampField(int64_t modTime);

// Walks the extra fields of a header; every field's length is checked against the block.
template <typename Visit> bool forEachExtraField(std::string_view block, Visit visit) {
    size_t pos = 0;
    while (pos + 4 <= block.size()) {
        const auto* p = reinterpret_cast<const uint8_t*>(block.data()) + pos;
        const uint16_t id = le16(p);
        const uint16_t size = le16(p + 2);
        if (size > block.size() - pos - 4)
            return false;
        visit(id, block.substr(pos + 4, size));
        pos += 4 + size;
    }
    return true; // a few bytes of padding at the end occur in the wild and are ignored
}

bool needsZip64Sizes(const ZipEntry& entry);
// Local header with name and extra fields; zip64Sizes adds the Zip64 field with both sizes.
std::vector<uint8_t> localHeader(const ZipEntry& entry, bool zip64Sizes);
void appendCentralHeader(std::vector<uint8_t>& out, const ZipEntry& entry);
// Zip64 end records are written exactly when a count, size or offset does not fit.
void appendEndRecords(std::vector<uint8_t>& out, uint64_t entryCount, uint64_t centralOffset,
                      uint64_t centralSize, std::string_view comment);
// Data descriptor after the data of an entry whose sizes were not known in advance.
std::vector<uint8_t> dataDescriptor(const ZipEntry& entry, bool zip64Sizes);

bool isPlainAscii(std::string_view s);
bool isValidUtf8(std::string_view s);

} // namespace qib::ziplib
