/*
 * Builds a sample zip archive byte by byte while noting the offset, width and boundaries of every
 * size, count and offset field, then makes one test case per field and edge value. Local headers
 * are written first and fill in each entry's offsets; the central headers written next refer back
 * to those offsets. The Zip64 end record, its locator and the end record follow. Limits known only
 * once the directory is complete are added later by name. structuralCases copies the bytes once
 * per value from valuesOf and overwrites a single field in each copy.
 */
#include "StructuralCases.h"

#include "RawZip.h"
#include "format/ZipCrypto.h"

#include <algorithm>
#include <limits>
#include <set>
#include <zlib.h>

namespace qib::structuralcases {

namespace {

using ziplib::ZipCrypto;
using ziplibtest::rawDeflate;

constexpr uint16_t kTime = 0x5821, kDate = 0x5821;

// Width 8 is handled apart because shifting a 64-bit value by 64 is undefined; width 2 gives
// 0xFFFF.
uint64_t maximum(unsigned width) {
    return width == 8 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << (8 * width)) - 1;
}

uint32_t crcOf(const std::string& data) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// plain is the content as extracted and data the bytes as stored (deflated, or encrypted with its
// header); writeLocal fills localOffset and dataOffset, which writeCentral then reads.
struct Entry {
    std::string name, plain, data, comment;
    uint16_t method = 0, flags = 0;
    bool zip64 = false; // sizes and offset in the Zip64 extra field
    size_t localOffset = 0;
    size_t dataOffset = 0;
};

std::string prefix(size_t index) {
    return "[" + std::to_string(index) + "].";
}

void writeLocal(SampleWriter& w, size_t index, Entry& e) {
    const std::string n = "local" + prefix(index);
    e.localOffset = w.bytes.size();
    w.put(0x04034b50, 4);
    // Version needed is 45 when Zip64 fields are used, else 20; the central header repeats this
    // choice.
    w.put(e.zip64 ? 45 : 20, 2);
    w.put(e.flags, 2);
    w.put(e.method, 2);
    w.put(kTime, 2);
    w.put(kDate, 2);
    w.put(crcOf(e.plain), 4);
    // Flag bit 0 marks encryption, so a compressed size just below, at or above the encryption
    // header's size is also tried.
    const uint64_t encryption = (e.flags & 1) != 0 ? ZipCrypto::kHeaderSize : 0;
    w.field(n + "compressedSize", e.zip64 ? 0xFFFFFFFFu : e.data.size(), 4,
            {e.data.size(), encryption});
    w.field(n + "uncompressedSize", e.zip64 ? 0xFFFFFFFFu : e.plain.size(), 4, {e.plain.size()});
    w.field(n + "nameLength", e.name.size(), 2);
    // 20 bytes: the extra field's 2-byte id and 2-byte size, then two 8-byte sizes.
    w.field(n + "extraLength", e.zip64 ? 20 : 0, 2);
    w.bytes += e.name;
    if (e.zip64) {
        w.put(0x0001, 2);
        // Boundary 8 is a block that holds only one of the two sizes.
        w.field(n + "zip64.size", 16, 2, {8});
        w.field(n + "zip64.uncompressedSize", e.plain.size(), 8);
        w.field(n + "zip64.compressedSize", e.data.size(), 8);
    }
    // Taken after the name and extra field, so it is where the stored bytes begin.
    e.dataOffset = w.bytes.size();
    w.bytes += e.data;
}

// Must run after writeLocal for the same entry and after all local data, since it needs
// dataOffset, localOffset and the directory's start.
void writeCentral(SampleWriter& w, size_t index, const Entry& e, size_t centralOffset) {
    const std::string n = "central" + prefix(index);
    w.put(0x02014b50, 4);
    w.put(3 << 8 | (e.zip64 ? 45 : 20), 2);
    w.put(e.zip64 ? 45 : 20, 2);
    w.put(e.flags, 2);
    w.put(e.method, 2);
    w.put(kTime, 2);
    w.put(kDate, 2);
    w.put(crcOf(e.plain), 4);
    const uint64_t encryption = (e.flags & 1) != 0 ? ZipCrypto::kHeaderSize : 0;
    // For the last entry this is exactly its data size; for earlier ones it also spans the
    // following entries, so a size just above it reaches into the directory.
    const uint64_t room = centralOffset - e.dataOffset; // data bytes before the central directory
    w.field(n + "compressedSize", e.zip64 ? 0xFFFFFFFFu : e.data.size(), 4,
            {e.data.size(), encryption, room});
    w.field(n + "uncompressedSize", e.zip64 ? 0xFFFFFFFFu : e.plain.size(), 4, {e.plain.size()});
    w.field(n + "nameLength", e.name.size(), 2);
    // 28 bytes: 4 bytes of id and size, then three 8-byte values.
    w.field(n + "extraLength", e.zip64 ? 28 : 0, 2);
    w.field(n + "commentLength", e.comment.size(), 2);
    w.field(n + "diskStart", 0, 2);
    w.put(0, 2);
    // With the Unix host byte set on the version-made-by field, the high 16 bits hold a Unix mode:
    // a regular file with mode 644.
    w.put(0100644u << 16, 4);
    w.field(n + "localOffset", e.zip64 ? 0xFFFFFFFFu : e.localOffset, 4,
            {e.localOffset, centralOffset});
    w.bytes += e.name;
    if (e.zip64) {
        w.put(0x0001, 2);
        // Boundaries 8 and 16 are blocks too short for the second or third value.
        w.field(n + "zip64.size", 24, 2, {8, 16});
        w.field(n + "zip64.uncompressedSize", e.plain.size(), 8);
        w.field(n + "zip64.compressedSize", e.data.size(), 8, {room});
        w.field(n + "zip64.localOffset", e.localOffset, 8, {centralOffset});
    }
    w.bytes += e.comment;
}

// Each boundary b gives b-1, b and b+1; with 0, 1, the signed limit and the maximum of the
// field's width, sorted and without repeats.
std::vector<uint64_t> valuesOf(const Field& field) {
    // Example: width 2 with boundaries {5} gives 0, 1, 4, 5, 6 and 65535; widths of 4 and 8 also
    // get the half maximum, e.g. 0x7FFFFFFE to 0x80000000 for width 4.
    const uint64_t max =
        field.decimal ? std::numeric_limits<uint64_t>::max() : maximum(field.width);
    std::set<uint64_t> values{0, 1, max};
    std::vector<uint64_t> boundaries = field.boundaries;
    // Where a signed reading turns negative (a text count is read as an int).
    if (field.decimal)
        boundaries.push_back(std::numeric_limits<int32_t>::max());
    else if (field.width >= 4)
        boundaries.push_back(max >> 1);
    for (uint64_t b : boundaries) {
        values.insert(b);
        if (b > 0)
            values.insert(b - 1);
        if (b < max)
            values.insert(b + 1);
    }
    return {values.begin(), values.end()};
}

} // namespace

// Lowest byte first, exactly width bytes; higher bits of value are dropped.
void SampleWriter::put(uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

// The offset is taken before writing, so it points at the field's first byte; the written value
// joins the boundaries so its neighbours are tried too.
void SampleWriter::field(std::string name, uint64_t value, unsigned width,
                         std::vector<uint64_t> boundaries) {
    boundaries.push_back(value);
    fields.push_back({std::move(name), bytes.size(), width, std::move(boundaries)});
    put(value, width);
}

// The width is the digit count, so a case with a longer or shorter number shifts everything behind
// it.
void SampleWriter::decimalField(std::string name, uint64_t value,
                                std::vector<uint64_t> boundaries) {
    const std::string digits = std::to_string(value);
    boundaries.push_back(value);
    fields.push_back({std::move(name), bytes.size(), static_cast<unsigned>(digits.size()),
                      std::move(boundaries), true});
    bytes += digits;
}

// Every field of that name gets the boundary; an unknown name changes nothing.
void SampleWriter::addBoundary(const std::string& name, uint64_t boundary) {
    for (Field& f : fields)
        if (f.name == name)
            f.boundaries.push_back(boundary);
}

// Returns the first field of that name; the name must have been written.
const Field& SampleWriter::operator[](const std::string& name) const {
    return *std::find_if(fields.begin(), fields.end(),
                         [&](const Field& f) { return f.name == name; });
}

SampleArchive sampleArchive() {
    SampleArchive sample;
    sample.password = "pw";
    Entry packed;
    packed.name = "text.txt";
    packed.plain = "Hallo Welt, hallo Archiv, hallo Welt, hallo Archiv.\n";
    packed.method = 8;
    // Deflated and Zip64, so the other entry is stored and encrypted, covering both paths.
    packed.data = rawDeflate(packed.plain);
    packed.zip64 = true;
    Entry secret;
    secret.name = "geheim/brief.txt";
    secret.plain = "Nur mit Passwort.";
    secret.flags = 1;
    secret.comment = "notiz";
    // The header's first eleven bytes are random when a writer makes them; fixed here, so
    // that every run has the same cases.
    secret.data =
        "0123456789a" + std::string(1, static_cast<char>(crcOf(secret.plain) >> 24)) + secret.plain;
    // Encrypts header and content in place, so the check byte stored below is its encrypted form.
    ZipCrypto(sample.password)
        .encrypt(reinterpret_cast<uint8_t*>(secret.data.data()), secret.data.size());
    std::vector<Entry> entries = {packed, secret};

    SampleWriter w;
    for (size_t i = 0; i < entries.size(); ++i)
        writeLocal(w, i, entries[i]);
    // The encryption header's check byte, as stored (encrypted).
    const size_t checkByte = entries[1].dataOffset + ZipCrypto::kHeaderSize - 1;
    w.fields.push_back({"encryptionHeader[1].checkByte",
                        checkByte,
                        1,
                        {static_cast<uint8_t>(w.bytes[checkByte])}});

    const size_t centralOffset = w.bytes.size();
    for (size_t i = 0; i < entries.size(); ++i)
        writeCentral(w, i, entries[i], centralOffset);
    const size_t centralSize = w.bytes.size() - centralOffset;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A name, extra field or comment reaching exactly to the end of the central directory.
        const size_t nameStart = w["central" + prefix(i) + "nameLength"].offset + 18;
        const uint64_t rest = centralOffset + centralSize - nameStart;
        for (const char* length : {"nameLength", "extraLength", "commentLength"})
            w.addBoundary("central" + prefix(i) + length, rest);
    }

    const size_t zip64End = w.bytes.size();
    const uint64_t count = entries.size();
    w.put(0x06064b50, 4);
    // 44 is the record's size after its 4-byte signature and this 8-byte field.
    w.field("zip64End.recordSize", 44, 8);
    w.put(3 << 8 | 45, 2);
    w.put(45, 2);
    w.field("zip64End.disk", 0, 4);
    w.field("zip64End.centralDisk", 0, 4);
    // Around the 16-bit limit, where the end record's count no longer fits.
    w.field("zip64End.entriesOnDisk", count, 8, {0xFFFF, 0x10000});
    w.field("zip64End.entries", count, 8, {0xFFFF, 0x10000});
    // A directory ending exactly at, before or past the Zip64 end record.
    w.field("zip64End.centralSize", centralSize, 8, {zip64End});
    w.field("zip64End.centralOffset", centralOffset, 8, {zip64End});

    w.put(0x07064b50, 4);
    w.field("zip64Locator.endDisk", 0, 4);
    // Here the bytes end after the locator's disk field, so this boundary is that field's offset.
    w.field("zip64Locator.endOffset", zip64End, 8, {w.bytes.size() - 4});
    w.field("zip64Locator.disks", 1, 4);

    const std::string comment = "Beispielarchiv";
    w.put(0x06054b50, 4);
    w.field("end.disk", 0, 2);
    w.field("end.centralDisk", 0, 2);
    // The end record holds all-ones markers that send readers to the Zip64 record; the real values
    // are added as boundaries so a case also writes them.
    w.field("end.entriesOnDisk", 0xFFFF, 2, {count});
    w.field("end.entries", 0xFFFF, 2, {count});
    w.field("end.centralSize", 0xFFFFFFFFu, 4, {centralSize});
    w.field("end.centralOffset", 0xFFFFFFFFu, 4, {centralOffset});
    w.field("end.commentLength", comment.size(), 2);
    w.bytes += comment;

    sample.bytes = std::move(w.bytes);
    sample.fields = std::move(w.fields);
    for (const Entry& e : entries)
        sample.files.emplace_back(e.name, e.plain);
    sample.entryCount = entries.size();
    return sample;
}

// Cases come in field order and in each field's ascending value order; a decimal replacement may
// change the length of the copy.
std::vector<StructuralCase> structuralCases(const std::string& bytes,
                                            const std::vector<Field>& fields) {
    std::vector<StructuralCase> cases;
    for (const Field& field : fields)
        for (uint64_t value : valuesOf(field)) {
            StructuralCase c{field.name + " = " + std::to_string(value), bytes};
            if (field.decimal)
                c.bytes.replace(field.offset, field.width, std::to_string(value));
            else
                for (unsigned i = 0; i < field.width; ++i)
                    c.bytes[field.offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
            cases.push_back(std::move(c));
        }
    return cases;
}

} // namespace qib::structuralcases
