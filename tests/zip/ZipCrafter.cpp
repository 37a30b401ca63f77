/*
 * Builds a stored-only zip archive in memory. Each entry adds a local header and its raw data to
 * the output, and a matching central header to a separate buffer. That buffer is appended after
 * all the data, followed by the end record. The claimed count, the archive comment and the Zip64
 * layout are written exactly as the options give them, without checks, so tests can also produce
 * inconsistent archives.
 */
#include "ZipCrafter.h"

#include <QtEndian>
#include <zlib.h>

namespace qib::test {

QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le64(quint64 v) {
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray craftZip(const QList<CraftedEntry>& entries, const CraftOptions& options) {
    QByteArray out;
    QByteArray central;
    for (const CraftedEntry& e : entries) {
        // CRC-32 of the raw data; entries are stored uncompressed, so the compressed and
        // uncompressed sizes below are the same value.
        const quint32 crc = quint32(
            ::crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size())));
        const auto offset = quint32(out.size());
        // Local header: 30 fixed bytes, then the name and the data, never an extra field; the
        // second entry of twoFiles therefore starts at 30 + 11 + 5 = 46.
        out += le32(0x04034b50) + le16(10) + le16(e.flags) + le16(0) + le32(0x5A210000) +
               le32(crc) + le32(quint32(e.data.size())) + le32(quint32(e.data.size())) +
               le16(quint16(e.name.size())) + le16(0) + e.name + e.data;
        central += le32(0x02014b50) + QByteArray(1, char(e.madeBy)) + QByteArray(1, char(e.host)) +
                   le16(10) + le16(e.flags) + le16(0) + le32(0x5A210000) + le32(crc) +
                   le32(quint32(e.data.size())) + le32(quint32(e.data.size())) +
                   le16(quint16(e.name.size())) + le16(quint16(e.extra.size())) +
                   le16(quint16(e.comment.size())) + le16(0) + le16(0) + le32(0) + le32(offset) +
                   e.name + e.extra + e.comment;
    }
    const auto cdOffset = quint64(out.size());
    const auto cdSize = quint64(central.size());
    // The claimed count goes into the end record as given, even when it disagrees with the number
    // of headers actually written.
    const quint64 count = options.claimedCount ? *options.claimedCount : quint64(entries.size());
    out += central;
    if (options.zip64) {
        const auto zip64End = quint64(out.size());
        out += le32(0x06064b50) + le64(44) + le16(45) + le16(45) + le32(0) + le32(0) + le64(count) +
               le64(count) + le64(cdSize) + le64(cdOffset);
        out += le32(0x07064b50) + le32(0) + le64(zip64End) + le32(1);
        // In the Zip64 layout the classic end record holds only the 0xFFFF and 0xFFFFFFFF markers,
        // so a reader must take count, size and offset from the Zip64 record.
        out += le32(0x06054b50) + le16(0) + le16(0) + le16(0xFFFF) + le16(0xFFFF) +
               le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le16(quint16(options.comment.size())) +
               options.comment;
        return out;
    }
    out += le32(0x06054b50) + le16(0) + le16(0) + le16(quint16(count)) + le16(quint16(count)) +
           le32(quint32(cdSize)) + le32(quint32(cdOffset)) + le16(quint16(options.comment.size())) +
           options.comment;
    return out;
}

} // namespace qib::test
