/*
 * Builds ZIP archives in memory from RawEntry descriptions: each entry's local header and data,
 * then all central headers, then the end record, with every number written little-endian. Each
 * claimed value (CRC, sizes, entry count, central size) defaults to the real one but can be
 * overridden, and sameDataAs points a central header at an earlier local header, so tests can make
 * archives that contradict themselves. Recorded offsets are counted from after options.prefix, so
 * any prefix makes them smaller than the real file positions.
 */
#include "RawZip.h"

#include <zlib.h>

namespace qib::ziplibtest {

namespace {

void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// The low half goes first; for example 0x12345678 becomes the bytes 78 56 34 12.
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v));
    put16(out, static_cast<uint16_t>(v >> 16));
}

} // namespace

// windowBits -15 makes a raw deflate stream with no zlib header or trailer, which is the form ZIP
// method 8 stores. deflateBound sizes the buffer so that a single Z_FINISH call finishes, and the
// result is then cut to total_out.
std::string rawDeflate(const std::string& plain) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, plain.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string buildZip(const std::vector<RawEntry>& entries, const RawZipOptions& options) {
    std::string out = options.prefix;
    std::string central;
    std::vector<uint32_t> offsets;
    for (const RawEntry& e : entries) {
        // Only method 8 with compress set is deflated here; every other method, or compress false,
        // writes plain unchanged as the data.
        const std::string data = e.method == 8 && e.compress ? rawDeflate(e.plain) : e.plain;
        const uint32_t crc = e.crc.value_or(static_cast<uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(e.plain.data()), static_cast<uInt>(e.plain.size()))));
        const auto comp = static_cast<uint32_t>(e.compressedSize.value_or(data.size()));
        const auto uncomp = static_cast<uint32_t>(e.uncompressedSize.value_or(e.plain.size()));
        // sameDataAs writes no local data and reuses the offset of the given entry; offsets.at
        // throws unless that entry came earlier.
        uint32_t offset = static_cast<uint32_t>(out.size() - options.prefix.size());
        if (e.sameDataAs) {
            offset = offsets.at(*e.sameDataAs);
        } else {
            put32(out, 0x04034b50);
            put16(out, 20);
            put16(out, e.flags);
            put16(out, e.method);
            put16(out, 0);
            put16(out, 0x5821);
            put32(out, crc);
            put32(out, comp);
            put32(out, uncomp);
            put16(out, static_cast<uint16_t>(e.name.size()));
            put16(out, 0);
            out += e.name;
            out += data;
        }
        // An offset is recorded for every entry, so indexes into offsets match indexes into
        // entries.
        offsets.push_back(offset);
        put32(central, 0x02014b50);
        put16(central, e.versionMadeBy);
        put16(central, 20);
        put16(central, e.flags);
        put16(central, e.method);
        put16(central, 0);
        put16(central, 0x5821);
        put32(central, crc);
        put32(central, comp);
        put32(central, uncomp);
        put16(central, static_cast<uint16_t>(e.name.size()));
        // The central extra goes into the central header only; local headers carry none.
        put16(central, static_cast<uint16_t>(e.centralExtra.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, e.externalAttributes);
        put32(central, offset);
        central += e.name;
        central += e.centralExtra;
    }
    const auto centralOffset = static_cast<uint32_t>(out.size() - options.prefix.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The same count goes into both count fields of the end record; an override can make it
    // disagree with the real number of central headers.
    const uint16_t count = options.entryCount.value_or(static_cast<uint16_t>(entries.size()));
    put16(out, count);
    put16(out, count);
    put32(out, options.centralSize.value_or(static_cast<uint32_t>(central.size())));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

} // namespace qib::ziplibtest
