/*
 * Reads and writes the zip structures. On reading, readZipDirectory scans the file's tail
 * backwards for the end record and, when a locator precedes it, replaces its values with the Zip64
 * record's. It then derives how many bytes were prepended, reads the central directory into one
 * buffer and parses each header. readEntryExtents then uses the resulting directory to bound every
 * entry's data by its local header. The writers serialize entries and end records, switching to
 * Zip64 fields once a value reaches its 16- or 32-bit marker; the two UTF-8 and ASCII checks stand
 * apart.
 */
#include "format/ZipFormat.h"

#include "format/ByteOrder.h"
#include "format/FileIo.h"

#include <algorithm>
#include <numeric>
#include <sys/stat.h>

namespace qib::ziplib {

namespace {

// The end record is a fixed 22 bytes plus a comment of at most 0xFFFF bytes, so its signature must
// lie within this many final bytes. A 100-byte file is read whole, and any larger archive reads
// its last 65,557 bytes.
constexpr size_t kMaxEndSearch = kEndSize + 0xFFFF;

// Appends one extra field as id, 16-bit data length, then data. The length is cast to 16 bits, so
// data must stay below 65,536 bytes.
void appendExtraField(std::string& block, uint16_t id, std::string_view data) {
    uint8_t header[4];
    putLe16(header, id);
    putLe16(header + 2, static_cast<uint16_t>(data.size()));
    block.append(reinterpret_cast<const char*>(header), sizeof header);
    block.append(data);
}

struct EndRecord {
    uint64_t position = 0; // where the end records start (Zip64 end record if there is one)
    uint64_t entryCount = 0;
    uint64_t centralSize = 0;
    uint64_t centralOffset = 0; // as recorded, before any shift
    std::string comment;
};

// Takes the last signature whose declared comment fits in the bytes after it. A candidate whose
// comment would run past the file is skipped, and the search resumes before it.
DirectoryStatus findEnd(int fd, uint64_t fileSize, EndRecord& end) {
    if (fileSize < kEndSize)
        return DirectoryStatus::NotZip;
    const size_t tailSize = static_cast<size_t>(std::min<uint64_t>(fileSize, kMaxEndSearch));
    const uint64_t tailStart = fileSize - tailSize;
    std::vector<uint8_t> tail(tailSize);
    if (!readAt(fd, tail.data(), tailSize, tailStart))
        return DirectoryStatus::ReadError;

    for (auto pos = findEndSignature(tail.data(), tailSize, tailSize); pos;
         pos = findEndSignature(tail.data(), tailSize, *pos)) {
        const uint8_t* p = tail.data() + *pos;
        const EndRecordFields record = parseEndRecord(p);
        // This cannot underflow: findEndSignature only returns positions that leave kEndSize
        // bytes.
        if (record.commentLength > tailSize - *pos - kEndSize)
            continue;
        if (record.thisDisk != 0 || record.centralDisk != 0)
            return DirectoryStatus::MultiPart;
        end.position = tailStart + *pos;
        end.entryCount = record.entryCount;
        end.centralSize = record.centralSize;
        end.centralOffset = record.centralOffset;
        end.comment.assign(reinterpret_cast<const char*>(p + kEndSize), record.commentLength);
        return DirectoryStatus::Ok;
    }
    return DirectoryStatus::NotZip;
}

// Replaces the classic values by those of the Zip64 end record when a locator precedes the
// end record.
DirectoryStatus readZip64End(int fd, EndRecord& end) {
    // With too few bytes before the end record for a locator and a Zip64 record, the archive is
    // classic and the values stand.
    if (end.position < kZip64LocatorSize + kZip64EndSize)
        return DirectoryStatus::Ok;
    const uint64_t locatorPos = end.position - kZip64LocatorSize;
    uint8_t bytes[kZip64LocatorSize];
    if (!readAt(fd, bytes, sizeof bytes, locatorPos))
        return DirectoryStatus::ReadError;
    Zip64LocatorFields locator;
    // A missing locator signature means a classic archive, not an error.
    if (!parseZip64Locator(bytes, locator))
        return DirectoryStatus::Ok;
    if (locator.recordDisk != 0 || locator.diskCount > 1)
        return DirectoryStatus::MultiPart;

    // The recorded position is relative to the archive's start; bytes prepended to the
    // archive move it, so the place right before the locator is tried as well.
    uint8_t record[kZip64EndSize];
    Zip64EndFields fields;
    uint64_t recordPos = locatorPos - kZip64EndSize;
    // The recorded offset is used when the record would end before the locator and its signature
    // parses. Otherwise the bytes right before the locator are tried, and only if both fail is the
    // archive Damaged. The check at the top keeps this subtraction from underflowing.
    if (locator.recordOffset <= locatorPos - kZip64EndSize &&
        readAt(fd, record, sizeof record, locator.recordOffset) && parseZip64End(record, fields))
        recordPos = locator.recordOffset;
    else if (!readAt(fd, record, sizeof record, recordPos) || !parseZip64End(record, fields))
        return DirectoryStatus::Damaged;
    if (fields.thisDisk != 0 || fields.centralDisk != 0)
        return DirectoryStatus::MultiPart;
    // end.position moves to the Zip64 record, so the central directory is measured against where
    // it really ends. The comment still comes from the classic record.
    end.position = recordPos;
    end.entryCount = fields.entryCount;
    end.centralSize = fields.centralSize;
    end.centralOffset = fields.centralOffset;
    return DirectoryStatus::Ok;
}

// Decodes one header from p, with available bytes left in the directory buffer, and sets length to
// its full size so the caller can step on. It returns false on a bad signature, truncation, a
// short Zip64 field or a nonzero start disk.
bool parseCentralHeader(const uint8_t* p, size_t available, ZipEntry& entry, size_t& length) {
    CentralHeaderFields header;
    if (available < kCentralHeaderSize || !parseCentralHeaderFields(p, header))
        return false;
    length = kCentralHeaderSize + header.variableLength();
    if (length > available)
        return false;
    entry.versionMadeBy = header.versionMadeBy;
    entry.versionNeeded = header.versionNeeded;
    entry.flags = header.flags;
    entry.method = header.method;
    entry.dosTime = header.dosTime;
    entry.crc = header.crc;
    entry.compressedSize = header.compressedSize;
    entry.uncompressedSize = header.uncompressedSize;
    entry.internalAttributes = header.internalAttributes;
    entry.externalAttributes = header.externalAttributes;
    entry.localOffset = header.localOffset;
    const auto* text = reinterpret_cast<const char*>(p + kCentralHeaderSize);
    entry.name.assign(text, header.nameLength);
    const std::string_view extra(text + header.nameLength, header.extraLength);
    entry.comment.assign(text + header.nameLength + header.extraLength, header.commentLength);

    // This is read before the extra fields are applied, because applying the Zip64 field
    // overwrites localOffset.
    const bool offsetMarked = entry.localOffset == kMax32;
    bool zip64Ok = true;
    // The Zip64 field is left out of extra because the writer rebuilds it from the sizes and
    // offset.
    entry.extra.clear();
    // A malformed tail of the extra block is dropped; the fields before it still count.
    forEachExtraField(extra, [&](uint16_t id, std::string_view data) {
        if (id == kExtraZip64) {
            zip64Ok = applyZip64Field(data, entry.uncompressedSize, entry.compressedSize,
                                      entry.localOffset, offsetMarked);
            return;
        }
        // Flag bit 0 says a signed 32-bit modification time follows in bytes 1 to 4, and the size
        // test guarantees those bytes exist. The field is still kept in extra.
        if (id == kExtraTimestamp && data.size() >= 5 && (data[0] & 1) != 0)
            entry.modTime =
                static_cast<int32_t>(le32(reinterpret_cast<const uint8_t*>(data.data()) + 1));
        appendExtraField(entry.extra, id, data);
    });
    return zip64Ok && header.diskStart == 0;
}

} // namespace

EndRecordFields parseEndRecord(const uint8_t* p) {
    // The entry count is read at offset 10, the archive total; the 16-bit value at offset 8 is
    // skipped.
    return {le16(p + 4), le16(p + 6), le16(p + 10), le32(p + 12), le32(p + 16), le16(p + 20)};
}

std::optional<size_t> findEndSignature(const uint8_t* data, size_t size, size_t before) {
    if (size < kEndSize)
        return std::nullopt;
    // The scan starts at the last position leaving kEndSize bytes, or just before `before` if that
    // is smaller. pos-- > 0 tests before decrementing, so position 0 is checked and the unsigned
    // loop cannot wrap. For example, size 30 and before 30 give min(30, 9) = 9, so the first
    // candidate is 8.
    for (size_t pos = std::min(before, size - kEndSize + 1); pos-- > 0;)
        if (le32(data + pos) == kEndSignature)
            return pos;
    return std::nullopt;
}

bool parseZip64Locator(const uint8_t* p, Zip64LocatorFields& locator) {
    if (le32(p) != kZip64LocatorSignature)
        return false;
    locator = {le32(p + 4), le64(p + 8), le32(p + 16)};
    return true;
}

bool parseZip64End(const uint8_t* p, Zip64EndFields& record) {
    if (le32(p) != kZip64EndSignature)
        return false;
    // The record size, both version fields and the per-disk count at offset 24 are skipped.
    record = {le32(p + 16), le32(p + 20), le64(p + 32), le64(p + 40), le64(p + 48)};
    return true;
}

bool parseCentralHeaderFields(const uint8_t* p, CentralHeaderFields& header) {
    if (le32(p) != kCentralHeaderSignature)
        return false;
    header.versionMadeBy = le16(p + 4);
    header.versionNeeded = le16(p + 6);
    header.flags = le16(p + 8);
    header.method = le16(p + 10);
    header.dosTime = {le16(p + 12), le16(p + 14)};
    header.crc = le32(p + 16);
    header.compressedSize = le32(p + 20);
    header.uncompressedSize = le32(p + 24);
    header.nameLength = le16(p + 28);
    header.extraLength = le16(p + 30);
    header.commentLength = le16(p + 32);
    header.diskStart = le16(p + 34);
    header.internalAttributes = le16(p + 36);
    header.externalAttributes = le32(p + 38);
    header.localOffset = le32(p + 42);
    return true;
}

bool applyZip64Field(std::string_view field, uint64_t& uncompressedSize, uint64_t& compressedSize,
                     uint64_t& localOffset, bool offsetMarked) {
    const auto* p = reinterpret_cast<const uint8_t*>(field.data());
    size_t pos = 0;
    // This reads the next 8 bytes if they are there. pos never exceeds field.size(), so pos + 8
    // cannot overflow.
    auto take = [&](uint64_t& value) {
        if (pos + 8 > field.size())
            return false;
        value = le64(p + pos);
        pos += 8;
        return true;
    };
    // Only values holding the marker take a slot, in this fixed order. With only the offset
    // marked, for example, the field's first 8 bytes are the offset.
    if (uncompressedSize == kMax32 && !take(uncompressedSize))
        return false;
    if (compressedSize == kMax32 && !take(compressedSize))
        return false;
    return !offsetMarked || take(localOffset);
}

// An entry is a directory when its name ends in a separator; a backslash counts only for the
// DOS-family hosts.
bool ZipEntry::isDirectory() const {
    if (name.empty())
        return false;
    return name.back() == '/' || (backslashIsSeparator() && name.back() == '\\');
}

bool ZipEntry::isSymlink() const {
    // Unix writers keep the file mode in the high 16 bits, and S_ISLNK tests its type bits.
    return host() == kHostUnix && S_ISLNK(externalAttributes >> 16);
}

bool ZipEntry::backslashIsSeparator() const {
    return host() == kHostMsDos || host() == kHostNtfs || host() == kHostVfat;
}

int64_t ZipEntry::modificationTime() const {
    return modTime ? *modTime : fromDosDateTime(dosTime);
}

// With a data descriptor the CRC is not yet known when the header is written, so the high byte of
// the DOS time is the check. Otherwise it is the CRC's high byte, so crc 0xA1B2C3D4 gives 0xA1.
uint8_t ZipEntry::checkByte() const {
    return (flags & kFlagDataDescriptor) != 0 ? static_cast<uint8_t>(dosTime.time >> 8)
                                              : static_cast<uint8_t>(crc >> 24);
}

DirectoryStatus readZipDirectory(int fd, uint64_t fileSize, ZipDirectory& dir) {
    EndRecord end;
    if (auto status = findEnd(fd, fileSize, end); status != DirectoryStatus::Ok)
        return status;
    if (auto status = readZip64End(fd, end); status != DirectoryStatus::Ok)
        return status;

    // The central directory ends where the end records begin; a difference to the recorded
    // offset is data prepended to the archive, which moves every offset.
    if (end.centralSize > end.position || end.centralOffset > end.position - end.centralSize)
        return DirectoryStatus::Damaged;
    // shift counts the prepended bytes. End records at 1,000 with central size 200 and recorded
    // offset 700 give a shift of 100 and a real offset of 800.
    const uint64_t shift = end.position - end.centralSize - end.centralOffset;
    dir.centralOffset = end.centralOffset + shift;
    dir.centralSize = end.centralSize;
    dir.comment = std::move(end.comment);

    // centralSize is bounded above by end.position, so this buffer never exceeds the file.
    std::vector<uint8_t> central(static_cast<size_t>(end.centralSize));
    if (!readAt(fd, central.data(), central.size(), dir.centralOffset))
        return DirectoryStatus::ReadError;

    dir.entries.clear();
    // The reservation is capped by how many minimum-size headers fit, so an inflated entry count
    // reserves nothing extra.
    dir.entries.reserve(static_cast<size_t>(
        std::min<uint64_t>(end.entryCount, central.size() / kCentralHeaderSize)));
    size_t pos = 0;
    // Parsing stops at the first bytes that are no central header. The count check below then
    // decides whether enough headers were found.
    while (central.size() - pos >= 4 && le32(central.data() + pos) == kCentralHeaderSignature) {
        ZipEntry entry;
        size_t length = 0;
        if (!parseCentralHeader(central.data() + pos, central.size() - pos, entry, length))
            return DirectoryStatus::Damaged;
        // The recorded offset must lie before the recorded central directory; the shift is added
        // only after this test.
        if (entry.localOffset > dir.centralOffset - shift)
            return DirectoryStatus::Damaged;
        entry.localOffset += shift;
        dir.entries.push_back(std::move(entry));
        pos += length;
    }
    // Writers that wrap the 16-bit count are common; fewer entries than announced are not
    // explained by that.
    if (dir.entries.size() < end.entryCount ||
        (end.entryCount & 0xFFFF) != (dir.entries.size() & 0xFFFF))
        return DirectoryStatus::Damaged;
    // This passes an archive whose writer stored 70,000 entries as 4,464, since 70,000 & 0xFFFF is
    // 4,464. An archive announcing 5 entries with only 4 headers fails.
    return DirectoryStatus::Ok;
}

ExtentStatus readEntryExtents(int fd, const ZipDirectory& dir, std::vector<EntryExtent>& extents) {
    const uint64_t limit = dir.centralOffset;
    extents.assign(dir.entries.size(), {});
    bool damaged = false;
    for (size_t i = 0; i < dir.entries.size(); ++i) {
        const ZipEntry& entry = dir.entries[i];
        EntryExtent& extent = extents[i];
        extent.start = entry.localOffset;
        // An unreadable entry keeps an empty extent at its header so it still takes part in the
        // overlap check.
        extent.dataOffset = extent.dataEnd = entry.localOffset;
        uint8_t header[kLocalHeaderSize];
        // limit is the central directory's start, and the first test keeps the subtraction from
        // underflowing.
        if (entry.localOffset > limit || limit - entry.localOffset < kLocalHeaderSize ||
            !readAt(fd, header, sizeof header, entry.localOffset) ||
            le32(header) != kLocalHeaderSignature) {
            damaged = true;
            continue;
        }
        const uint64_t dataOffset =
            entry.localOffset + kLocalHeaderSize + le16(header + 26) + le16(header + 28);
        // compressedSize comes from the central header, with any Zip64 value already applied.
        if (dataOffset > limit || entry.compressedSize > limit - dataOffset) {
            damaged = true;
            continue;
        }
        extent.dataOffset = dataOffset;
        extent.dataEnd = dataOffset + entry.compressedSize;
        extent.valid = true;
    }

    std::vector<size_t> order(extents.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Indices are sorted instead of the extents so that extents stays aligned with dir.entries.
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return extents[a].start < extents[b].start; });
    for (size_t k = 0; k < order.size(); ++k) {
        EntryExtent& extent = extents[order[k]];
        // Each extent ends where the next header in file order starts, and the last ends at the
        // central directory.
        extent.end = k + 1 < order.size() ? extents[order[k + 1]].start : limit;
        // An invalid entry occupies at least its first byte. Two entries at the same offset thus
        // always overlap, because the first in order gets end == start.
        const uint64_t occupied = extent.valid ? extent.dataEnd : extent.start + 1;
        if (occupied > extent.end)
            return ExtentStatus::Overlap;
    }
    return damaged ? ExtentStatus::Damaged : ExtentStatus::Ok;
}

// Flag byte 1 marks that only the modification time follows. The int32_t cast stores negative
// times in two's complement.
std::string extendedTimestampField(int64_t modTime) {
    if (modTime < INT32_MIN || modTime > INT32_MAX)
        return {};
    uint8_t data[5] = {1};
    putLe32(data + 1, static_cast<uint32_t>(static_cast<int32_t>(modTime)));
    std::string field;
    appendExtraField(field, kExtraTimestamp,
                     std::string_view(reinterpret_cast<const char*>(data), sizeof data));
    return field;
}

// The test uses >= because 0xFFFFFFFF itself is the marker pointing to the Zip64 field, so a value
// of exactly that must go there too; clamp32 below follows the same rule.
bool needsZip64Sizes(const ZipEntry& entry) {
    return entry.compressedSize >= kMax32 || entry.uncompressedSize >= kMax32;
}

namespace {

uint16_t versionNeededFor(const ZipEntry& entry, bool zip64) {
    if (zip64)
        return std::max<uint16_t>(entry.versionNeeded, 45);
    return entry.versionNeeded;
}

uint32_t clamp32(uint64_t value) {
    return value >= kMax32 ? kMax32 : static_cast<uint32_t>(value);
}

} // namespace

// With zip64Sizes, both sizes always go into a Zip64 field placed first in extra, and both 32-bit
// slots hold the marker. The caller chooses zip64Sizes, for example from needsZip64Sizes, when a
// size would not fit its slot.
std::vector<uint8_t> localHeader(const ZipEntry& entry, bool zip64Sizes) {
    std::string extra = entry.extra;
    if (zip64Sizes) {
        uint8_t sizes[16];
        putLe64(sizes, entry.uncompressedSize);
        putLe64(sizes + 8, entry.compressedSize);
        std::string zip64;
        appendExtraField(zip64, kExtraZip64,
                         std::string_view(reinterpret_cast<const char*>(sizes), sizeof sizes));
        extra.insert(0, zip64);
    }
    std::vector<uint8_t> out;
    out.reserve(kLocalHeaderSize + entry.name.size() + extra.size());
    ByteWriter w(out);
    w.u32(kLocalHeaderSignature);
    w.u16(versionNeededFor(entry, zip64Sizes));
    w.u16(entry.flags);
    w.u16(entry.method);
    w.u16(entry.dosTime.time);
    w.u16(entry.dosTime.date);
    w.u32(entry.crc);
    w.u32(zip64Sizes ? kMax32 : static_cast<uint32_t>(entry.compressedSize));
    w.u32(zip64Sizes ? kMax32 : static_cast<uint32_t>(entry.uncompressedSize));
    w.u16(static_cast<uint16_t>(entry.name.size()));
    w.u16(static_cast<uint16_t>(extra.size()));
    w.bytes(entry.name);
    w.bytes(extra);
    return out;
}

void appendCentralHeader(std::vector<uint8_t>& out, const ZipEntry& entry) {
    std::vector<uint8_t> zip64;
    ByteWriter z(zip64);
    // Only values at or above the marker are written, in the order applyZip64Field reads them
    // back.
    if (entry.uncompressedSize >= kMax32)
        z.u64(entry.uncompressedSize);
    if (entry.compressedSize >= kMax32)
        z.u64(entry.compressedSize);
    if (entry.localOffset >= kMax32)
        z.u64(entry.localOffset);
    std::string extra;
    if (!zip64.empty())
        appendExtraField(
            extra, kExtraZip64,
            std::string_view(reinterpret_cast<const char*>(zip64.data()), zip64.size()));
    // The other extra fields are kept only if the whole block still fits the 16-bit length;
    // otherwise only the Zip64 field is written.
    if (extra.size() + entry.extra.size() <= kMax16)
        extra += entry.extra;

    ByteWriter w(out);
    w.u32(kCentralHeaderSignature);
    w.u16(entry.versionMadeBy);
    w.u16(versionNeededFor(entry, !zip64.empty()));
    w.u16(entry.flags);
    w.u16(entry.method);
    w.u16(entry.dosTime.time);
    w.u16(entry.dosTime.date);
    w.u32(entry.crc);
    w.u32(clamp32(entry.compressedSize));
    w.u32(clamp32(entry.uncompressedSize));
    w.u16(static_cast<uint16_t>(entry.name.size()));
    w.u16(static_cast<uint16_t>(extra.size()));
    // The comment is cut to 65,535 bytes both here and where its bytes are written, so the length
    // and the data agree.
    w.u16(static_cast<uint16_t>(std::min<size_t>(entry.comment.size(), kMax16)));
    w.u16(0); // disk
    w.u16(entry.internalAttributes);
    w.u32(entry.externalAttributes);
    w.u32(clamp32(entry.localOffset));
    w.bytes(entry.name);
    w.bytes(extra);
    w.bytes(std::string_view(entry.comment).substr(0, kMax16));
}

void appendEndRecords(std::vector<uint8_t>& out, uint64_t entryCount, uint64_t centralOffset,
                      uint64_t centralSize, std::string_view comment) {
    ByteWriter w(out);
    // An entryCount of exactly 0xFFFF also needs Zip64, since that value is the classic record's
    // marker.
    const bool zip64 = entryCount >= kMax16 || centralOffset >= kMax32 || centralSize >= kMax32;
    if (zip64) {
        // The locator points right after the central directory, so out must be appended at
        // centralOffset + centralSize.
        const uint64_t recordPos = centralOffset + centralSize;
        w.u32(kZip64EndSignature);
        // The size field counts the bytes after itself: 56 minus the 12 bytes of signature and
        // size.
        w.u64(kZip64EndSize - 12);
        // The host byte of kVersionMadeBy is kept and the version set to 45, matching
        // versionNeededFor.
        w.u16((kVersionMadeBy & 0xFF00) | 45);
        w.u16(45);
        w.u32(0);
        w.u32(0);
        w.u64(entryCount);
        w.u64(entryCount);
        w.u64(centralSize);
        w.u64(centralOffset);
        w.u32(kZip64LocatorSignature);
        w.u32(0);
        w.u64(recordPos);
        w.u32(1);
    }
    // When Zip64 applies, the classic fields hold their markers and readers take the values from
    // the Zip64 record.
    const uint16_t count16 = entryCount >= kMax16 ? kMax16 : static_cast<uint16_t>(entryCount);
    comment = comment.substr(0, kMax16);
    w.u32(kEndSignature);
    w.u16(0);
    w.u16(0);
    w.u16(count16);
    w.u16(count16);
    w.u32(clamp32(centralSize));
    w.u32(clamp32(centralOffset));
    w.u16(static_cast<uint16_t>(comment.size()));
    w.bytes(comment);
}

std::vector<uint8_t> dataDescriptor(const ZipEntry& entry, bool zip64Sizes) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    // The order is compressed before uncompressed, the reverse of the Zip64 extra field.
    w.u32(kDataDescriptorSignature);
    w.u32(entry.crc);
    if (zip64Sizes) {
        w.u64(entry.compressedSize);
        w.u64(entry.uncompressedSize);
    } else {
        w.u32(static_cast<uint32_t>(entry.compressedSize));
        w.u32(static_cast<uint32_t>(entry.uncompressedSize));
    }
    return out;
}

bool isPlainAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Overlong forms, surrogates and values beyond U+10FFFF are rejected. C0 80, for example, decodes
// to 0 with one extra byte, which is below the minimum of 0x80, so it fails.
bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // Stray continuation bytes 0x80 to 0xBF and lead bytes 0xF8 to 0xFF end the check
            // here.
            return false;
        }
        // Every continuation byte must lie inside s, so a lone 0xE2 as the last byte fails.
        if (i + extra >= s.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (cc & 0x3F);
        }
        static constexpr uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace qib::ziplib
