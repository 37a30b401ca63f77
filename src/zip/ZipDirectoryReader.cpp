#include "zip/ZipDirectoryReader.h"

#include "format/RollbackJournal.h"
#include "format/ZipFormat.h"
#include "zip/Cp850.h"
#include "zip/EZipEngine.h"

#include <QIODevice>
#include <algorithm>

namespace qib {
namespace {

// The records' layouts, signatures and Zip64 rules are the format layer's, shared with the
// libraries; this reader keeps its own reading order and message ids.
using ziplib::kCentralHeaderSize;
using ziplib::kZip64EndSize;
using ziplib::kZip64LocatorSize;
constexpr qint64 kEndRecordSize = qint64(ziplib::kEndSize);
constexpr qint64 kSearchWindow = 65557; // the largest comment (65,535 bytes) plus the end record
constexpr qint64 kBlockSize = 512;

const uint8_t* bytes(const char* p) {
    return reinterpret_cast<const uint8_t*>(p);
}

bool allZero(const char* begin, qint64 length) {
    return std::all_of(begin, begin + length, [](char c) { return c == 0; });
}

// A name that ends in its separator (or is empty) stands for a directory only.
bool namesAFile(const QByteArray& name) {
    return !name.isEmpty() && !name.endsWith('/');
}

// Zip64 entries store 0xFFFFFFFF in the header and the true value in the first extra field
// 0x0001; a field too short for the values leaves the rest as stored.
void applyZip64Extra(ZipDirEntry& e) {
    const bool offsetMarked = e.LocalHeaderOffset == ziplib::kMax32;
    if (e.UncompressedSize != ziplib::kMax32 && e.CompressedSize != ziplib::kMax32 && !offsetMarked)
        return;
    uint64_t uncompressed = e.UncompressedSize;
    uint64_t compressed = e.CompressedSize;
    uint64_t offset = e.LocalHeaderOffset;
    bool taken = false;
    ziplib::forEachExtraField(std::string_view(e.ExtraData.constData(), size_t(e.ExtraData.size())),
                              [&](uint16_t id, std::string_view field) {
                                  if (id != ziplib::kExtraZip64 || taken)
                                      return;
                                  taken = true;
                                  ziplib::applyZip64Field(field, uncompressed, compressed, offset,
                                                          offsetMarked);
                              });
    e.UncompressedSize64 = uncompressed;
    e.CompressedSize64 = compressed;
    e.LocalHeaderOffset64 = offset;
}

} // namespace

ZipDirectoryReader::ZipDirectoryReader(QIODevice& file, const QByteArray& fileName, Events events)
    : file_(file), fileName_(fileName), events_(std::move(events)) {}

qint64 ZipDirectoryReader::readAt(qint64 position, char* buffer, qint64 length) {
    if (position < 0 || !file_.seek(position))
        return -1;
    return readNext(buffer, length);
}

qint64 ZipDirectoryReader::readNext(char* buffer, qint64 length) {
    qint64 total = 0;
    while (total < length) {
        const qint64 got = file_.read(buffer + total, length - total);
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
    RealFileSize = file_.size();
    AdjustedFileSize = RealFileSize;

    char start[8];
    if (readAt(0, start, 8) == 8 &&
        ziplib::le32(bytes(start)) == ziplib::kDataDescriptorSignature &&
        ziplib::le32(bytes(start + 4)) == ziplib::kLocalHeaderSignature) {
        FirstPart = true;
        MultiPart = true;
    }

    auto takeRecord = [this](const char* record) {
        const ziplib::EndRecordFields fields = ziplib::parseEndRecord(bytes(record));
        end_ = ZipEndRecord{fields.thisDisk,    fields.centralDisk,   fields.entryCount,
                            fields.centralSize, fields.centralOffset, fields.commentLength};
        readZip64(end_, EndRecordPosition);
    };

    // An archive without comment ends in its end record: one small read finds it.
    char record[kEndRecordSize];
    if (RealFileSize >= kEndRecordSize &&
        readAt(RealFileSize - kEndRecordSize, record, kEndRecordSize) == kEndRecordSize &&
        ziplib::le32(bytes(record)) == ziplib::kEndSignature) {
        EndRecordPosition = RealFileSize - kEndRecordSize;
        takeRecord(record);
        return true;
    }

    const qint64 n = std::min(RealFileSize, kSearchWindow);
    QByteArray window(n, Qt::Uninitialized);
    if (!file_.seek(RealFileSize - n)) {
        if (strict)
            throw EZipEngine(ZipMessageId::InputSeekFailed, true);
        return false;
    }
    if (readNext(window.data(), n) != n) {
        if (strict)
            throw EZipEngine(ZipMessageId::EndRecordReadFailed, true);
        return false;
    }
    const char* w = window.constData();
    // The window's last possible place was looked at already.
    const auto hit = ziplib::findEndSignature(bytes(w), size_t(n),
                                              size_t(std::max<qint64>(n - kEndRecordSize, 0)));
    if (!hit) {
        if (!strict)
            return false;
        const int part = partNumberFromName(fileName_);
        if (!FirstPart && part != 0)
            throw EZipEngine(ZipMessageId::DiskOfSet, QByteArray::number(part));
        if (FirstPart && part == 1)
            throw EZipEngine(ZipMessageId::FirstDiskOfSet, true);
        if (FirstPart)
            throw EZipEngine(ZipMessageId::FirstFileOfSet, true);
        throw EZipEngine(ZipMessageId::NotAZipFile, true);
    }
    const qint64 i = qint64(*hit);
    EndRecordPosition = RealFileSize - n + i;
    takeRecord(w + i);
    const qint64 commentStart = i + kEndRecordSize;
    const qint64 archiveEnd = commentStart + end_.CommentLength;
    if (archiveEnd < n) {
        // Bytes after the comment. Writers that pad to whole blocks leave zeros there.
        const qint64 tail = n - archiveEnd;
        AdjustedFileSize = RealFileSize - tail;
        const bool blockPadding =
            RealFileSize % kBlockSize == 0 && tail < kBlockSize && allZero(w + archiveEnd, tail);
        if (!blockPadding && events_.warning)
            events_.warning(ZipMessageId::TrailingDataWarning);
    }
    // A comment length running past the end of the file takes the bytes that are there.
    const qint64 present = std::min<qint64>(end_.CommentLength, n - commentStart);
    if (present > 0) {
        ArchiveComment = QByteArray(w + commentStart, present);
        const qsizetype zero = ArchiveComment.indexOf('\0');
        if (zero >= 0)
            ArchiveComment.truncate(zero);
    }
    return true;
}

// An archive with more than 65,535 entries or past 4 GiB carries a Zip64 end record with 64-bit
// counts, sizes and offsets, found through a locator right in front of the classic end record.
// Its values replace the classic ones, and the central directory then ends at the Zip64 record.
void ZipDirectoryReader::readZip64(ZipEndRecord& end, qint64 endRecordPosition) {
    centralEnd_ = endRecordPosition;
    const qint64 locatorPosition = endRecordPosition - qint64(kZip64LocatorSize);
    char locatorBytes[kZip64LocatorSize];
    ziplib::Zip64LocatorFields locator;
    if (locatorPosition < 0 ||
        readAt(locatorPosition, locatorBytes, qint64(kZip64LocatorSize)) !=
            qint64(kZip64LocatorSize) ||
        !ziplib::parseZip64Locator(bytes(locatorBytes), locator))
        return;
    // The record normally sits right in front of its locator; its stored offset is tried only
    // otherwise, because data put in front of the archive shifts every stored offset.
    const quint64 storedPosition = locator.recordOffset;
    for (const qint64 candidate :
         {locatorPosition - qint64(kZip64EndSize),
          storedPosition <= quint64(locatorPosition) ? qint64(storedPosition) : qint64(-1)}) {
        char record[kZip64EndSize];
        ziplib::Zip64EndFields fields;
        if (candidate < 0 ||
            readAt(candidate, record, qint64(kZip64EndSize)) != qint64(kZip64EndSize) ||
            !ziplib::parseZip64End(bytes(record), fields))
            continue;
        end.ThisDisk = fields.thisDisk;
        end.CentralDisk = fields.centralDisk;
        end.TotalEntries = fields.entryCount;
        end.CentralSize = fields.centralSize;
        end.CentralOffset = fields.centralOffset;
        centralEnd_ = candidate;
        return;
    }
}

void ZipDirectoryReader::ReadCentralDirectory(TCodePage codePage, bool useDirOnlyEntries) {
    if (end_.ThisDisk > 0)
        MultiPart = true;
    // Parts of a multi-part set are never written by this program; the part holding the
    // central directory cannot be opened.
    if (end_.CentralDisk != end_.ThisDisk)
        throw EZipEngine(ZipMessageId::FileNotFound, true);

    ComputedOffset =
        end_.CentralSize <= quint64(centralEnd_) ? centralEnd_ - qint64(end_.CentralSize) : -1;
    DataStart = AdjustedFileSize == kEndRecordSize ? 0 : AdjustedFileSize;
    if (ComputedOffset < 0 || quint64(ComputedOffset) != end_.CentralOffset) {
        StructureWarning = true;
        if (events_.warning)
            events_.warning(ZipMessageId::StructureWarning);
    }
    if (ComputedOffset < 0 || !file_.seek(ComputedOffset))
        throw EZipEngine(ZipMessageId::DirectorySeekFailed, true);

    for (quint64 seqNo = 1; seqNo <= end_.TotalEntries; ++seqNo) {
        ZipDirEntry entry = readEntry(codePage);
        if (entry.LocalHeaderOffset64 < quint64(DataStart))
            DataStart = qint64(entry.LocalHeaderOffset64);
        if (useDirOnlyEntries || namesAFile(entry.FileName)) {
            if (events_.keepEntry)
                events_.keepEntry(int(seqNo), std::move(entry));
        } else {
            ++DirEntryCount;
        }
    }
    // Data in front of the archive moved every entry by the same distance.
    DataStart = qint64(quint64(DataStart) + quint64(ComputedOffset) - end_.CentralOffset);
}

ZipDirEntry ZipDirectoryReader::readEntry(TCodePage codePage) {
    char h[kCentralHeaderSize];
    if (readNext(h, qint64(kCentralHeaderSize)) != qint64(kCentralHeaderSize))
        throw EZipEngine(ZipMessageId::CentralHeaderReadFailed, true);
    ziplib::CentralHeaderFields header;
    if (!ziplib::parseCentralHeaderFields(bytes(h), header))
        throw EZipEngine(ZipMessageId::CentralHeaderBadSignature, true);
    ZipDirEntry e;
    e.MadeByVersion = quint8(header.versionMadeBy);
    e.HostSystem = quint8(header.versionMadeBy >> 8);
    e.NeededVersion = header.versionNeeded;
    e.Flags = header.flags;
    e.Method = header.method;
    e.DosDateTime = header.dosTime.packed();
    e.Crc32 = header.crc;
    e.CompressedSize = header.compressedSize;
    e.UncompressedSize = header.uncompressedSize;
    e.NameLength = header.nameLength;
    e.ExtraLength = header.extraLength;
    e.CommentLength = header.commentLength;
    e.StartDisk = header.diskStart;
    e.InternalAttributes = header.internalAttributes;
    e.ExternalAttributes = header.externalAttributes;
    e.LocalHeaderOffset = header.localOffset;
    e.CompressedSize64 = e.CompressedSize;
    e.UncompressedSize64 = e.UncompressedSize;
    e.LocalHeaderOffset64 = e.LocalHeaderOffset;
    e.Encrypted = (e.Flags & ziplib::kFlagEncrypted) != 0;

    QByteArray name(e.NameLength, Qt::Uninitialized);
    if (readNext(name.data(), e.NameLength) != e.NameLength)
        throw EZipEngine(ZipMessageId::CentralNameReadFailed, true);
    e.FileName = convertCharset(name, e.MadeByVersion, e.HostSystem, e.Flags, codePage);

    if (e.ExtraLength > 0) {
        e.ExtraData = QByteArray(e.ExtraLength, Qt::Uninitialized);
        if (readNext(e.ExtraData.data(), e.ExtraLength) != e.ExtraLength)
            throw EZipEngine(ZipMessageId::DirectorySeekFailed, true);
        applyZip64Extra(e);
    }
    if (e.CommentLength > 0) {
        QByteArray comment(e.CommentLength, Qt::Uninitialized);
        if (readNext(comment.data(), e.CommentLength) != e.CommentLength)
            throw EZipEngine(ZipMessageId::FileCommentReadFailed, true);
        e.FileComment = convertCharset(comment, e.MadeByVersion, e.HostSystem, e.Flags, codePage);
    }
    return e;
}

QByteArray ZipDirectoryReader::convertCharset(const QByteArray& stored, quint8 madeBy, quint8 host,
                                              quint16 flags, TCodePage codePage) {
    if (flags & ziplib::kFlagUtf8)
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
    const int number =
        name.mid(std::max<qsizetype>(0, stemEnd - 3), std::min<qsizetype>(3, stemEnd)).toInt(&ok);
    return ok ? number : 0;
}

} // namespace qib
