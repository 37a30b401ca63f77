#pragma once

#include <QByteArray>
#include <QList>

namespace qib {

// The ids of the component's messages. Their numbers are public: they reach OnMessage and
// LastErrorCode.
enum class ZipMessageId {
    // General errors and the password dialog's texts.
    ZipFatal = 10101,
    NoArchiveName = 10102,
    OutOfMemory = 10103,
    WrongPassword = 10104,
    PasswordTooLong = 10105,
    CopyEntryFailed = 10140,
    CopySameArchive = 10141,
    CopyEntryNotFound = 10142,
    CopyEntryExists = 10143,
    NoAddPassword = 10150,
    NoExtractPassword = 10151,
    ButtonOk = 10152,
    ButtonCancel = 10153,
    PasswordTitle = 10154,
    PasswordPrompt = 10155,
    PasswordConfirm = 10156,
    ButtonCancelAll = 10157,
    ButtonAbort = 10158,
    ButtonContinue = 10159,
    StreamEmpty = 10180,
    StreamTooLarge = 10181,
    StreamReadFailed = 10182,
    StreamWriteFailed = 10183,
    StreamEntryNotFound = 10184,
    StreamNotEncryptable = 10185,

    // Reading the central directory.
    DirectorySeekFailed = 10201,
    ListFailed = 10202,
    StructureWarning = 10203,
    TrailingDataWarning = 10204,

    // Adding.
    NothingToAdd = 10301,
    UnattendedWithoutPassword = 10302,
    FreshenOrUpdateOnSpannedArchive = 10303,
    RenameFailed = 10304,
    RenameToEmptyName = 10305,
    CommentWriteFailed = 10306,
    RenameEntryNotFound = 10307,

    // Deleting.
    NothingToDelete = 10401,
    DeleteFromMultiPart = 10402,

    // Extracting.
    UnzFatal = 10501,
    NotAllExtracted = 10502,
    NoExtractDirectory = 10503,

    // Loading libqibzip: loaded, an entry point or the library missing, too old.
    ZipLoaded = 10601,
    ZipExecNotFound = 10602,
    ZipVersionNotFound = 10603,
    ZipNotFound = 10604,
    ZipTooOld = 10605,

    // Loading libqibunz, in the same order.
    UnzLoaded = 10701,
    UnzExecNotFound = 10702,
    UnzVersionNotFound = 10703,
    UnzNotFound = 10704,
    UnzTooOld = 10705,

    // Self-extracting archives, not built by this program.
    SfxCreateFailed = 10801,
    SfxStubNotFound = 10802,
    SfxWriteFailed = 10803,
    SfxNotSupported = 10804,
    SfxToZipFailed = 10901,
    NotSfxArchive = 10902,
    SfxStubReadFailed = 10903,

    // Archive and disk errors.
    FileNotFound = 11001,
    ArchiveOpenFailed = 11002,
    UnknownDrive = 11003,
    DriveNotAvailable = 11004,
    VolumeLabelReadFailed = 11005,
    VolumeLabelWriteFailed = 11006,
    CreateFailed = 11007,
    InputSeekFailed = 11008,
    OutputSeekFailed = 11009,
    EndRecordWriteFailed = 11010,
    EndRecordReadFailed = 11011,
    CentralHeaderWriteFailed = 11012,
    CentralHeaderReadFailed = 11013,
    LocalHeaderWriteFailed = 11014,
    CentralHeaderBadSignature = 11015,
    CentralNameWriteFailed = 11016,
    CentralNameReadFailed = 11017,
    LocalHeaderReadFailed = 11018,
    LocalHeaderBadSignature = 11019,
    LocalNameReadFailed = 11020,
    FileCommentWriteFailed = 11021,
    FileCommentReadFailed = 11022,
    ExtraFieldReadFailed = 11023,
    ExtraFieldWriteFailed = 11024,
    CopyDataFailed = 11025,
    DiskFull = 11026,
    WriteProtected = 11027,
    DeleteOnDiskFailed = 11028,
    InsertDisk = 11029,
    DiskNotInSet = 11030,
    ArchiveCommentReadFailed = 11031,
    ArchiveCommentWriteFailed = 11032,
    FileLargerThanDisk = 11033,
    TempFileCreateFailed = 11034,
    TempFileRenameFailed = 11035,
    NotAZipFile = 11036,
    FirstDiskOfSet = 11037,
    DiskOfSet = 11038,
    InsertLastDisk = 11039,
    InsertDiskNumber = 11040,
    NoDisk = 11041,
    SetIncomplete = 11042,
    SetJoinFailed = 11043,
    SplitFailed = 11044,
    FirstFileOfSet = 11045,
    SetFileNotFound = 11046,
    SetPartsMismatch = 11047,
    SpanNotSupported = 11048,
};

// The zip component's German message table: 101 texts with numeric ids from 10101 to 11047,
// grouped by hundreds (101xx general and password dialog, 102xx directory reading, 103xx adding,
// 104xx deleting, 105xx extracting, 106xx/107xx library loading, 108xx/109xx self-extracting
// archives, 110xx archive and disk errors). Texts may hold the placeholders %s, %d and %.1d.
namespace ZipMessages {

// The table text of an id; a null QByteArray when the table has no text for it.
QByteArray text(ZipMessageId id);

// The note that stands in for a text the table does not hold.
QByteArray missingText(ZipMessageId id);

// The text reported for an id: the table text, or for an id without one the fixed fallback
// ("Old Dll from " for 10605/10705, "SFX not supported", "Span not supported", or the note
// that the message table is missing with the id).
QByteArray textOrFallback(ZipMessageId id);

// textOrFallback(id) with its first placeholder (%s, %d or %.1d) replaced by argument.
QByteArray formatted(ZipMessageId id, const QByteArray& argument);

// Every id of the table, ascending.
QList<ZipMessageId> ids();

} // namespace ZipMessages
} // namespace qib
