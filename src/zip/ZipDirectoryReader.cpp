#include "zip/ZipDirectoryReader.h"

#include "zip/Cp850.h"
#include "zip/EZipEngine.h"
#include "format/RollbackJournal.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>

namespace qib {
namespace {

constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kCentralHeaderSize = 46;
constexpr qint64 kSearchWindow = 65557; // the largest comment (65,535 bytes) plus the end record
constexpr qint64 kBlockSize = 512;
constexpr qint64 kZip64LocatorSize = 20;
constexpr qint64 kZip64EndSize = 56;

constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr quint32 kSpanMarker = 0x08074b50;
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr quint32 kZip64EndSignature = 0x06064b50;
constexpr quint16 kZip64ExtraId = 0x0001;
constexpr quint16 kLanguageEncodingFlag = 0x0800;

quint16 le16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 le32(const char* p) { return qFromLittleEndian<quint32>(p); }
quint64 le64(const char* p) { return qFromLittleEndian<quint64>(p); }

bool allZero(const char* begin, qint64 length) {
    return std::all_of(begin, begin + length, [](char c) { return c == 0; });
}

// A name that ends in its separator (or is empty) stands for a directory only.
bool namesAFile(const QByteArray& name) {
    return !name.isEmpty() && !name.endsWith('/');
}

// Zip64 entries store 0xFFFFFFFF in the header and the true value in the extra field 0x0001,
// which holds only the saturated values, in the order uncompressed, compressed, offset.
void applyZip64Extra(ZipDirEntry& e) {
    const bool needUncompressed = e.UncompressedSize == 0xFFFFFFFF;
    const bool needCompressed = e.CompressedSize == 0xFFFFFFFF;
    const bool needOffset = e.LocalHeaderOffset == 0xFFFFFFFF;
    if (!(needUncompressed || needCompressed || needOffset))
        return;
    const char* extra = e.ExtraData.constData();
    const qint64 length = e.ExtraData.size();
    for (qint64 pos = 0; pos + 4 <= length;) {
        const quint16 id = le16(extra + pos);
        const qint64 size = le16(extra + pos + 2);
        if (pos + 4 + size > length)
            return;
        if (id == kZip64ExtraId) {
            const char* field = extra + pos + 4;
            qint64 left = size;
            auto take = [&](bool needed, quint64& target) {
                if (!needed || left < 8)
                    return;
                target = le64(field);
                field += 8;
                left -= 8;
            };
            take(needUncompressed, e.UncompressedSize64);
            take(needCompressed, e.CompressedSize64);
            take(needOffset, e.LocalHeaderOffset64);
            return;
        }
        pos += 4 + size;
    }
}

} // namespace

ZipDirectoryReader::ZipDirectoryReader(QIODevice& file, const QByteArray& fileName, Events events)
    : m_file(file), m_fileName(fileName), m_events(std::move(events)) {}

qint64 ZipDirectoryReader::readAt(qint64 position, char* buffer, qint64 length) {
    if (position < 0 || !m_file.seek(position))
        return -1;
    return readNext(buffer, length);
}

qint64 ZipDirectoryReader::readNext(char* buffer, qint64 length) {
    qint64 total = 0;
    while (total < length) {
        const qint64 got = m_file.read(buffer + total, length - total);
        if (got <= 0)
            break;
        total += got;
    }
    return total;
}

bool ZipDirectoryReader::ReadEndRecord(bool strict) {
    ArchiveComment.clear();
    EndRecordPosition = 0;
    FirstPart = false;
    RealFileSize = m_file.size();
    AdjustedFileSize = RealFileSize;

    char start[8];
    if (readAt(0, start, 8) == 8 && le32(start) == kSpanMarker && le32(start + 4) == kLocalSignature) {
        FirstPart = true;
        MultiPart = true;
    }

    auto takeRecord = [this](const char* record) {
        m_end = ZipEndRecord{le16(record + 4), le16(record + 6), le16(record + 10),
                             le32(record + 12), le32(record + 16), le16(record + 20)};
        readZip64(m_end, EndRecordPosition);
    };

    // An archive without comment ends in its end record: one small read finds it.
    char record[kEndRecordSize];
    if (RealFileSize >= kEndRecordSize &&
        readAt(RealFileSize - kEndRecordSize, record, kEndRecordSize) == kEndRecordSize &&
        le32(record) == kEndSignature) {
        EndRecordPosition = RealFileSize - kEndRecordSize;
        takeRecord(record);
        return true;
    }

    const qint64 n = std::min(RealFileSize, kSearchWindow);
    QByteArray window(n, Qt::Uninitialized);
    if (!m_file.seek(RealFileSize - n)) {
        if (strict)
            throw EZipEngine(11008, true);
        return false;
    }
    if (readNext(window.data(), n) != n) {
        if (strict)
            throw EZipEngine(11011, true);
        return false;
    }
    const char* w = window.constData();
    for (qint64 i = n - kEndRecordSize - 1; i >= 0; --i) {
        if (le32(w + i) != kEndSignature)
            continue;
        EndRecordPosition = RealFileSize - n + i;
        takeRecord(w + i);
        const qint64 commentStart = i + kEndRecordSize;
        const qint64 archiveEnd = commentStart + m_end.CommentLength;
        if (archiveEnd < n) {
            // Bytes after the comment. Writers that pad to whole blocks leave zeros there.
            const qint64 tail = n - archiveEnd;
            AdjustedFileSize = RealFileSize - tail;
            const bool blockPadding = RealFileSize % kBlockSize == 0 && tail < kBlockSize &&
                                      allZero(w + archiveEnd, tail);
            if (!blockPadding && m_events.warning)
                m_events.warning(10204);
        }
        // A comment length running past the end of the file takes the bytes that are there.
        const qint64 present = std::min<qint64>(m_end.CommentLength, n - commentStart);
        if (present > 0) {
            ArchiveComment = QByteArray(w + commentStart, present);
            const qsizetype zero = ArchiveComment.indexOf('\0');
            if (zero >= 0)
                ArchiveComment.truncate(zero);
        }
        return true;
    }

    if (!strict)
        return false;
    const int part = partNumberFromName(m_fileName);
    if (!FirstPart && part != 0)
        throw EZipEngine(11038, QByteArray::number(part));
    if (FirstPart && part == 1)
        throw EZipEngine(11037, true);
    if (FirstPart)
        throw EZipEngine(11045, true);
    throw EZipEngine(11036, true);
}

// An archive with more than 65,535 entries or past 4 GiB carries a Zip64 end record with 64-bit
// counts, sizes and offsets, found through a locator right in front of the classic end record.
// Its values replace the classic ones, and the central directory then ends at the Zip64 record.
void ZipDirectoryReader::readZip64(ZipEndRecord& end, qint64 endRecordPosition) {
    m_centralEnd = endRecordPosition;
    const qint64 locatorPosition = endRecordPosition - kZip64LocatorSize;
    char locator[kZip64LocatorSize];
    if (locatorPosition < 0 ||
        readAt(locatorPosition, locator, kZip64LocatorSize) != kZip64LocatorSize ||
        le32(locator) != kZip64LocatorSignature)
        return;
    // The record normally sits right in front of its locator; its stored offset is tried only
    // otherwise, because data put in front of the archive shifts every stored offset.
    const quint64 storedPosition = le64(locator + 8);
    for (const qint64 candidate :
         {locatorPosition - kZip64EndSize,
          storedPosition <= quint64(locatorPosition) ? qint64(storedPosition) : qint64(-1)}) {
        char record[kZip64EndSize];
        if (candidate < 0 || readAt(candidate, record, kZip64EndSize) != kZip64EndSize ||
            le32(record) != kZip64EndSignature)
            continue;
        end.ThisDisk = le32(record + 16);
        end.CentralDisk = le32(record + 20);
        end.TotalEntries = le64(record + 32);
        end.CentralSize = le64(record + 40);
        end.CentralOffset = le64(record + 48);
        m_centralEnd = candidate;
        return;
    }
}

void ZipDirectoryReader::ReadCentralDirectory(TCodePage codePage, bool useDirOnlyEntries) {
    if (m_end.ThisDisk > 0)
        MultiPart = true;
    // Parts of a multi-part set are never written by this program; the part holding the
    // central directory cannot be opened.
    if (m_end.CentralDisk != m_end.ThisDisk)
        throw EZipEngine(11001, true);

    ComputedOffset = m_end.CentralSize <= quint64(m_centralEnd)
                         ? m_centralEnd - qint64(m_end.CentralSize)
                         : -1;
    DataStart = AdjustedFileSize == kEndRecordSize ? 0 : AdjustedFileSize;
    if (ComputedOffset < 0 || quint64(ComputedOffset) != m_end.CentralOffset) {
        StructureWarning = true;
        if (m_events.warning)
            m_events.warning(10203);
    }
    if (ComputedOffset < 0 || !m_file.seek(ComputedOffset))
        throw EZipEngine(10201, true);

    for (quint64 seqNo = 1; seqNo <= m_end.TotalEntries; ++seqNo) {
        ZipDirEntry entry = readEntry(codePage);
        if (entry.LocalHeaderOffset64 < quint64(DataStart))
            DataStart = qint64(entry.LocalHeaderOffset64);
        if (useDirOnlyEntries || namesAFile(entry.FileName)) {
            if (m_events.keepEntry)
                m_events.keepEntry(int(seqNo), std::move(entry));
        } else {
            ++DirEntryCount;
        }
    }
    // Data in front of the archive moved every entry by the same distance.
    DataStart = qint64(quint64(DataStart) + quint64(ComputedOffset) - m_end.CentralOffset);
}

ZipDirEntry ZipDirectoryReader::readEntry(TCodePage codePage) {
    char h[kCentralHeaderSize];
    if (readNext(h, kCentralHeaderSize) != kCentralHeaderSize)
        throw EZipEngine(11013, true);
    if (le32(h) != kCentralSignature)
        throw EZipEngine(11015, true);
    ZipDirEntry e;
    e.MadeByVersion = quint8(h[4]);
    e.HostSystem = quint8(h[5]);
    e.NeededVersion = le16(h + 6);
    e.Flags = le16(h + 8);
    e.Method = le16(h + 10);
    e.DosDateTime = le32(h + 12);
    e.Crc32 = le32(h + 16);
    e.CompressedSize = le32(h + 20);
    e.UncompressedSize = le32(h + 24);
    e.NameLength = le16(h + 28);
    e.ExtraLength = le16(h + 30);
    e.CommentLength = le16(h + 32);
    e.StartDisk = le16(h + 34);
    e.InternalAttributes = le16(h + 36);
    e.ExternalAttributes = le32(h + 38);
    e.LocalHeaderOffset = le32(h + 42);
    e.CompressedSize64 = e.CompressedSize;
    e.UncompressedSize64 = e.UncompressedSize;
    e.LocalHeaderOffset64 = e.LocalHeaderOffset;
    e.Encrypted = (e.Flags & 1) != 0;

    QByteArray name(e.NameLength, Qt::Uninitialized);
    if (readNext(name.data(), e.NameLength) != e.NameLength)
        throw EZipEngine(11017, true);
    e.FileName = convertCharset(name, e.MadeByVersion, e.HostSystem, e.Flags, codePage);

    if (e.ExtraLength > 0) {
        e.ExtraData = QByteArray(e.ExtraLength, Qt::Uninitialized);
        if (readNext(e.ExtraData.data(), e.ExtraLength) != e.ExtraLength)
            throw EZipEngine(10201, true);
        applyZip64Extra(e);
    }
    if (e.CommentLength > 0) {
        QByteArray comment(e.CommentLength, Qt::Uninitialized);
        if (readNext(comment.data(), e.CommentLength) != e.CommentLength)
            throw EZipEngine(11022, true);
        e.FileComment = convertCharset(comment, e.MadeByVersion, e.HostSystem, e.Flags, codePage);
    }
    return e;
}

QByteArray ZipDirectoryReader::convertCharset(const QByteArray& stored, quint8 madeBy, quint8 host,
                                              quint16 flags, TCodePage codePage) {
    if (flags & kLanguageEncodingFlag)
        return stored; // declared UTF-8
    const bool oem = codePage == TCodePage::cpOEM || host == 6 || (host == 11 && madeBy == 50) ||
                     (codePage == TCodePage::cpAuto && host == 0);
    return oem ? cp850ToUtf8(stored) : stored;
}

bool ZipDirectoryReader::recoverInterruptedUpdate(const QByteArray& fileName) {
    const auto outcome = ziplib::recoverArchive(fileName.toStdString());
    return outcome != ziplib::JournalRecovery::Busy && outcome != ziplib::JournalRecovery::Failed;
}

int ZipDirectoryReader::partNumberFromName(const QByteArray& fileName) {
    const QByteArray name = fileName.mid(fileName.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    const qsizetype stemEnd = dot < 0 ? name.size() : dot;
    bool ok = false;
    const int number = name.mid(std::max<qsizetype>(0, stemEnd - 3), std::min<qsizetype>(3, stemEnd))
                           .toInt(&ok);
    return ok ? number : 0;
}

} // namespace qib
