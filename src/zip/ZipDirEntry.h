#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace qib {

// One kept entry of an archive's central directory. The first sixteen fields copy the central
// file header after its signature, in its order and widths; the 64-bit fields below them hold
// the true sizes and offset, which differ from the 32-bit copies only for Zip64 entries
// (where the header stores 0xFFFFFFFF and the real value sits in the Zip64 extra field).
struct ZipDirEntry {
    quint8 MadeByVersion = 0;
    quint8 HostSystem = 0;
    quint16 NeededVersion = 0;
    quint16 Flags = 0;
    quint16 Method = 0;
    quint32 DosDateTime = 0;
    quint32 Crc32 = 0;
    quint32 CompressedSize = 0;
    quint32 UncompressedSize = 0;
    quint16 NameLength = 0;
    quint16 ExtraLength = 0;
    quint16 CommentLength = 0;
    quint16 StartDisk = 0;
    quint16 InternalAttributes = 0;
    quint32 ExternalAttributes = 0;
    quint32 LocalHeaderOffset = 0;

    quint64 CompressedSize64 = 0;
    quint64 UncompressedSize64 = 0;
    quint64 LocalHeaderOffset64 = 0;

    QByteArray FileName;    // UTF-8 (or the stored bytes), "/" as separator
    QByteArray FileComment; // empty when there is none
    bool Encrypted = false; // bit 0 of Flags
    QByteArray ExtraData;   // the extra field as stored; null when ExtraLength is 0
};

} // namespace qib
