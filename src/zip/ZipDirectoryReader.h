#pragma once

#include "zip/ZipDirEntry.h"
#include "zip/ZipMessages.h"

#include <QByteArray>
#include <functional>

class QIODevice;

namespace qib {

// How stored names and comments are converted (TZipEngine::CodePage).
enum class TCodePage { cpAuto, cpNone, cpOEM };

// The end-of-central-directory facts the reader uses, with the Zip64 values already put in
// place of saturated 16- and 32-bit fields.
struct ZipEndRecord {
    quint32 ThisDisk = 0;
    quint32 CentralDisk = 0;
    quint64 TotalEntries = 0;
    quint64 CentralSize = 0;
    quint64 CentralOffset = 0;
    quint16 CommentLength = 0;
};

// Reads the central directory of one open archive without touching the file data: one 22-byte
// read at the end finds the end record of an archive without comment, otherwise a window of at
// most 65,557 bytes is scanned once, then the headers are read one by one from the computed
// offset. Damage ends in an EZipEngine with the message id that names it; the reader never
// reads outside the device and allocates at most one header's name, extra field and comment.
class ZipDirectoryReader {
public:
    struct Events {
        std::function<void(ZipMessageId id)> warning;                  // 10203, 10204
        std::function<void(int seqNo, ZipDirEntry&& entry)> keepEntry; // 1-based among all entries
    };

    ZipDirectoryReader(QIODevice& file, const QByteArray& fileName, Events events);

    // Finds the last end record of the file. Strict: every failure raises EZipEngine
    // (11008, 11011, or 11036/11037/11038/11045 when there is none). Quiet: returns false.
    bool ReadEndRecord(bool strict);

    // After a successful strict ReadEndRecord: reads every central header (10201, 11001, 11013,
    // 11015, 11017, 11022) and hands the kept entries to Events::keepEntry.
    void ReadCentralDirectory(TCodePage codePage, bool useDirOnlyEntries);

    // Undoes an update in place of the archive that was cut short (or removes the journal of one
    // that never touched it), as the zip libraries do before every operation. False when the
    // archive must not be read: another process is updating it, or its old state cannot be put
    // back (read-only medium).
    static bool recoverInterruptedUpdate(const QByteArray& fileName);

    // The part number that the archive's name suggests: the three characters in front of the
    // extension read as a decimal number, 0 when they are none.
    static int partNumberFromName(const QByteArray& fileName);

    // Converts a stored name or comment by the entry's host system and the CodePage setting.
    static QByteArray convertCharset(const QByteArray& stored, quint8 madeBy, quint8 host,
                                     quint16 flags, TCodePage codePage);

    const ZipEndRecord& endRecord() const { return m_end; }
    QByteArray ArchiveComment;
    bool MultiPart = false;
    bool FirstPart = false; // the file starts with the marker of a multi-part set's first part
    int DirEntryCount = 0;
    qint64 RealFileSize = 0;
    qint64 AdjustedFileSize = 0;
    qint64 EndRecordPosition = 0;
    qint64 ComputedOffset = 0; // where the central directory really starts
    qint64 DataStart = 0;      // bytes in front of the first entry, after ReadCentralDirectory
    bool StructureWarning = false;

private:
    qint64 readAt(qint64 position, char* buffer, qint64 length);
    qint64 readNext(char* buffer, qint64 length);
    void readZip64(ZipEndRecord& end, qint64 endRecordPosition);
    ZipDirEntry readEntry(TCodePage codePage);

    QIODevice& m_file;
    QByteArray m_fileName;
    Events m_events;
    ZipEndRecord m_end;
    qint64 m_centralEnd = 0; // where the central directory ends: the (Zip64) end record
};

} // namespace qib
