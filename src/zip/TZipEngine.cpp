/*
 * Drives the two zip libraries for one archive. ReadDirectory lists the archive's central
 * directory into entries_. AddFiles, DeleteEntries and ExtractFiles each go through runOperation,
 * which refuses to start while another operation is active or a library is busy. Each operation
 * loads its library on demand and checks its version, builds a command from the component's
 * properties, runs it, and releases the library; add and delete then reread the directory when
 * anything was processed. While a command runs, the library calls ZipCallback, which dispatches
 * each record to the events and writes the answers back into the record, and errors reach
 * lastErrorCode_, lastMessage_ and OnMessage through ReportMessage or ReportException.
 */
#include "zip/TZipEngine.h"

#include "zip/ZipCommands.h"
#include "zip/ZipMessages.h"

#include <QCoreApplication>
#include <QFile>
#include <ZipRecords.h>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qib {
namespace {

// A directory or an empty path does not count, so either is treated like a missing archive.
bool fileExists(const QByteArray& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Opens an archive by its byte-string name (which need not be valid UTF-8).
bool openArchive(QFile& file, const QByteArray& path) {
    // If recoverInterruptedUpdate fails, the archive counts as unopenable and nothing is opened.
    if (!ZipDirectoryReader::recoverInterruptedUpdate(path))
        return false;
    // The POSIX call opens the raw byte path with no QString conversion; QFile then takes over the
    // descriptor and closes it, and the descriptor is closed here only when QFile refuses it.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

// The text field of a callback record, read without running past its end: trailing blanks and
// control characters removed. Stored names keep "/" as their separator on this platform.
QByteArray recordText(const CallbackRecord& record) {
    // strnlen bounds the scan to the field, so a field with no terminator yields all of its bytes.
    // Every byte at or below a space is stripped from the end; for example, "a.txt \r" becomes
    // "a.txt".
    QByteArray text(record.Text, qsizetype(::strnlen(record.Text, sizeof record.Text)));
    while (!text.isEmpty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.chop(1);
    return text;
}

// The terminator is written at index cut.size(), so maxLength must be below the size of
// record.Text; callers pass 512 for names and 80 for passwords.
void writeRecordText(CallbackRecord& record, const QByteArray& text, qsizetype maxLength) {
    const QByteArray cut = text.left(maxLength);
    std::memcpy(record.Text, cut.constData(), size_t(cut.size()));
    record.Text[cut.size()] = '\0';
}

} // namespace

TZipEngine::TZipEngine() : zipLib_(kQibZip), unzipLib_(kQibUnz) {}

TZipEngine::~TZipEngine() = default;

// --- Properties -------------------------------------------------------------------------------

void TZipEngine::setZipFileName(const QByteArray& name) {
    // Setting the name rereads the directory at once; a name that is not an existing file leaves
    // the list empty and fires OnDirUpdate.
    zipFileName_ = name;
    ReadDirectory();
}

void TZipEngine::setPasswordReqCount(quint32 count) {
    // Clamped to 15, the same ceiling that handlePasswordRequest puts on the repeat count it hands
    // back to the library.
    passwordReqCount_ = std::min<quint32>(count, 15);
}

void TZipEngine::setMinZipLibVers(int version) {
    // Values below 172 are ignored and the previous minimum stays.
    if (version >= 172)
        minZipLibVers_ = version;
}

void TZipEngine::setMinUnzLibVers(int version) {
    if (version >= 172)
        minUnzLibVers_ = version;
}

void TZipEngine::setLibDirectory(const QByteArray& directory) {
    if (directory == libDirectory_)
        return;
    // A single trailing '/' is dropped, so "lib/" is stored as "lib". The comparison above uses
    // the raw argument, so passing "lib/" again stores "lib" again.
    libDirectory_ = directory.endsWith('/') ? directory.chopped(1) : directory;
}

void TZipEngine::setKeepLibrariesLoaded(bool keep) {
    keepLibrariesLoaded_ = keep;
    // Any deferred unload is cancelled first; it is set again only when keep is false while an
    // operation runs.
    unloadAfterOperation_ = false;
    if (keep)
        return;
    // A library must not be unloaded under its own running command (this may be called from
    // one of its callbacks).
    if (operationActive_) {
        // runOperation's guard carries out this deferred unload once the operation has ended.
        unloadAfterOperation_ = true;
        return;
    }
    unloadLibraries();
}

void TZipEngine::unloadLibraries() {
    zipLib_.unload();
    unzipLib_.unload();
}

void TZipEngine::setExtAddStoreSuffixes(const QByteArray& suffixes) {
    // An empty list removes the custom suffixes and the assEXT flag together.
    if (suffixes.isEmpty()) {
        extAddStoreSuffixes_.clear();
        AddStoreSuffixes &= ~TAddStoreSuffixes(assEXT);
        return;
    }
    QByteArray rewritten;
    // Commas and semicolons are treated as separators like colons, empty items are skipped, and
    // each item gets a leading dot; for example, "zip,7z;.ISO" becomes ".zip:.7z:.iso:".
    for (QByteArray item : QByteArray(suffixes).replace(',', ':').replace(';', ':').split(':')) {
        if (item.isEmpty())
            continue;
        if (!item.startsWith('.'))
            item.prepend('.');
        rewritten += item + ':';
    }
    extAddStoreSuffixes_ = rewritten.toLower();
    AddStoreSuffixes |= assEXT;
}

QByteArray TZipEngine::storeSuffixText() const {
    // The loop pairs flag bit 1 << i with entry i of this table and reads only the first 18 bits.
    static constexpr const char* kSuffixes[] = {"gif", "png", "z",   "zip",  "zoo", "arc",
                                                "lzh", "arj", "taz", "tgz",  "lha", "rar",
                                                "ace", "cab", "gz",  "gzip", "jar", "exe"};
    QByteArray text;
    for (int bit = 0; bit < 18; ++bit)
        if (AddStoreSuffixes.testFlag(TAddStoreSuffix(1 << bit)))
            text += '.' + QByteArray(kSuffixes[bit]) + ':';
    if (AddStoreSuffixes.testFlag(assEXT))
        text += extAddStoreSuffixes_;
    // Drops the final ':'; for example, the gif and png bits give ".gif:.png". With no flags set,
    // the text stays empty.
    text.chop(1);
    return text;
}

// --- Reporting --------------------------------------------------------------------------------

void TZipEngine::ReportMessage(ZipMessageId id, const QByteArray& detail) {
    // The error code becomes the id's underlying value, but OnMessage receives 0 as its code from
    // this path.
    const QByteArray text = ZipMessages::textOrFallback(id) + detail;
    lastMessage_ = text;
    lastErrorCode_ = qToUnderlying(id);
    if (!Unattended && zipUi().showMessage)
        zipUi().showMessage(text);
    if (OnMessage)
        OnMessage(*this, 0, text);
}

void TZipEngine::ReportException(const EZipEngine& e) {
    // Unlike ReportMessage, the message box here honours e.ShowToUser, and OnMessage receives the
    // id as its code.
    if (e.ShowToUser && !Unattended && zipUi().showMessage)
        zipUi().showMessage(e.Message);
    lastErrorCode_ = qToUnderlying(e.ResourceId);
    lastMessage_ = e.Message;
    if (OnMessage)
        OnMessage(*this, qToUnderlying(e.ResourceId), e.Message);
}

// Diagnostics of the loader with Verbose: a message without an id.
void TZipEngine::reportInfo(const QByteArray& text) {
    // lastErrorCode_ is left untouched, so a verbose notice does not overwrite an error.
    lastMessage_ = text;
    if (OnMessage)
        OnMessage(*this, 0, text);
}

// --- Directory --------------------------------------------------------------------------------

void TZipEngine::ReadDirectory() {
    // All state of the previous archive is reset first, so OnDirUpdate sees an empty state when no
    // archive exists.
    entries_.clear();
    dataStart_ = 0;
    archiveComment_.clear();
    multiPart_ = false;
    dirEntryCount_ = 0;
    lastErrorCode_ = 0;
    if (!fileExists(zipFileName_)) {
        // A folder's first backup: the next AddFiles creates the archive.
        if (OnDirUpdate)
            OnDirUpdate(*this);
        return;
    }

    bool failed = false;
    {
        // The inner scope ends the lives of wait, file and reader before OnDirUpdate fires.
        ZipWaitCursor wait;
        QFile file;
        // Each entry the reader delivers is appended in order and announced through OnNewName with
        // its sequence number.
        ZipDirectoryReader reader(file, zipFileName_,
                                  {[this](ZipMessageId id) { ReportMessage(id); },
                                   [this](int seqNo, ZipDirEntry&& entry) {
                                       entries_.append(std::move(entry));
                                       if (OnNewName)
                                           OnNewName(*this, seqNo, entries_.constLast());
                                   }});
        // An EZipEngine keeps its own id and text. bad_alloc and other standard exceptions map to
        // fixed ids, and the latter also pass their what() text as detail.
        try {
            if (!openArchive(file, zipFileName_))
                throw EZipEngine(ZipMessageId::FileNotFound, true);
            reader.ReadEndRecord(true);
            reader.ReadCentralDirectory(CodePage, UseDirOnlyEntries);
        } catch (const EZipEngine& e) {
            ReportException(e);
            failed = true;
        } catch (const std::bad_alloc&) {
            ReportMessage(ZipMessageId::OutOfMemory);
            failed = true;
        } catch (const std::exception& e) {
            ReportMessage(ZipMessageId::ListFailed, e.what());
            failed = true;
        }
        // The reader's summary fields are copied even after a failure, so whatever it had read is
        // kept.
        archiveComment_ = reader.ArchiveComment;
        multiPart_ = reader.MultiPart;
        dirEntryCount_ = reader.DirEntryCount;
        dataStart_ = reader.DataStart;
    }
    // After a failure the name is dropped, so later operations report NoArchiveName until a new
    // name is set.
    if (failed) {
        zipFileName_.clear();
        dataStart_ = 0;
    }
    if (OnDirUpdate)
        OnDirUpdate(*this);
}

// Whether the archive belongs to a multi-part set, as far as its end record tells. A file that
// cannot be opened is reported (ArchiveOpenFailed); a missing end record is no reason to stop.
bool TZipEngine::readEndRecordQuiet(bool& multiPart) {
    QFile file;
    if (!openArchive(file, zipFileName_)) {
        ReportMessage(ZipMessageId::ArchiveOpenFailed);
        return false;
    }
    ZipDirectoryReader reader(file, zipFileName_,
                              {[this](ZipMessageId id) { ReportMessage(id); }, {}});
    const bool found = reader.ReadEndRecord(false);
    // multiPart is true when the reader marks a first part, or when an end record was found whose
    // ThisDisk is above 0.
    multiPart = reader.FirstPart || (found && reader.endRecord().ThisDisk > 0);
    return found;
}

// --- Operations -------------------------------------------------------------------------------

template <typename Body> int TZipEngine::runOperation(Body body) {
    // Returns -255 without touching lastErrorCode_ when something is already running, for example
    // an AddFiles called from a callback of ExtractFiles.
    if (operationActive_ || zipLibBusy_ || unzipLibBusy_)
        return -255;
    operationActive_ = true;
    // The guard clears the active flag and performs any deferred unload even if body throws;
    // std::exchange resets the deferral so the unload happens once.
    struct Clear {
        TZipEngine& engine;
        ~Clear() {
            engine.operationActive_ = false;
            if (std::exchange(engine.unloadAfterOperation_, false))
                engine.unloadLibraries();
        }
    } clear{*this};
    body();
    // The result is lastErrorCode_ as the body left it.
    return lastErrorCode_;
}

int TZipEngine::AddFiles() {
    return runOperation([this] { runAddFiles(); });
}
int TZipEngine::DeleteEntries() {
    return runOperation([this] { runDeleteEntries(); });
}
int TZipEngine::ExtractFiles() {
    return runOperation([this] { runExtractFiles(); });
}

// Loads the library unless it is loaded already; false when it cannot be loaded (reported).
bool TZipEngine::ensureLoaded(ZipLibrary& library, bool& loadedHere) {
    // loadedHere tells the caller whether this call did the loading; releaseLibrary uses it to
    // decide whether to unload.
    loadedHere = false;
    if (library.isLoaded())
        return true;
    // A nonzero result from load counts as success; load reports its failures through
    // ReportMessage.
    loadedHere =
        library.load(libDirectory_, Trace, [this](ZipMessageId id, const QByteArray& detail) {
            ReportMessage(id, detail);
        }) != 0;
    return loadedHere;
}

// The loader as AddFiles and ExtractFiles use it: also refuses a library older than minVersion.
int TZipEngine::loadForOperation(ZipLibrary& library, int minVersion, bool& loadedHere) {
    if (!ensureLoaded(library, loadedHere))
        return 0;
    const ZipLibraryKind& kind = library.kind();
    // A library below minVersion is unloaded even if it was loaded before this call, and 0 tells
    // the caller to stop.
    if (library.version() < minVersion) {
        ReportMessage(kind.tooOld, library.modulePath());
        library.unload();
        loadedHere = false;
        return 0;
    }
    if (Verbose)
        reportInfo(QByteArray("Loaded ") + (&kind == &kQibZip ? "QibZip" : "QibUnz") + " ver: " +
                   QByteArray::number(library.version()) + " from " + library.modulePath());
    // The version goes to the command builder; callers treat 0 as failure.
    return library.version();
}

void TZipEngine::runAddFiles() {
    processedCount_ = 0;
    if (FSpecArgs.isEmpty())
        return ReportMessage(ZipMessageId::NothingToAdd);
    // Erasing implies spanning, so AddDiskSpanErase on its own also triggers the freshen/update
    // check below.
    if (AddOptions.testFlag(AddDiskSpanErase))
        AddOptions |= AddDiskSpan;
    if (zipFileName_.isEmpty())
        return ReportMessage(ZipMessageId::NoArchiveName);
    // An unattended encrypted add with no password stops before the library is loaded.
    if (Unattended && AddOptions.testFlag(AddEncrypt) && Password.isEmpty())
        return ReportMessage(ZipMessageId::UnattendedWithoutPassword);
    // Archives split over several disks are never written by this program; the archive is
    // worked on directly.
    if (AddOptions.testFlag(AddDiskSpan) &&
        (AddOptions.testFlag(AddFreshen) || AddOptions.testFlag(AddUpdate)))
        return ReportMessage(ZipMessageId::FreshenOrUpdateOnSpannedArchive);
    if (zipLibBusy_)
        return;
    bool loadedHere = false;
    const int version = loadForOperation(zipLib_, minZipLibVers_, loadedHere);
    if (version == 0)
        return;
    // The busy flag covers only the command itself; finishZipCommand clears it.
    zipLibBusy_ = true;
    CancelRequested = false;
    // Any exception from building the command or from the library call becomes ZipFatal, and
    // finishZipCommand still runs.
    try {
        ZipCommandBuilder command(*this, version, false);
        eventErrorText_.clear();
        // The library's return value becomes processedCount_; a positive count makes
        // finishZipCommand reread the directory.
        processedCount_ = zipLib_.exec<decltype(&QibZipExec)>()(command.zipCommand());
    } catch (...) {
        ReportMessage(ZipMessageId::ZipFatal);
    }
    finishZipCommand(loadedHere);
}

void TZipEngine::runDeleteEntries() {
    processedCount_ = 0;
    if (FSpecArgs.isEmpty())
        return ReportMessage(ZipMessageId::NothingToDelete);
    if (!fileExists(zipFileName_))
        return ReportMessage(ZipMessageId::NoArchiveName);
    bool multiPart = false;
    // The return value is not needed: a failed open is already reported, and multiPart then stays
    // false.
    readEndRecordQuiet(multiPart);
    // Entries of a multi-part set cannot be deleted; the exception ends the operation here,
    // at the component's boundary, as every other failure does.
    if (multiPart)
        return ReportException(EZipEngine(ZipMessageId::DeleteFromMultiPart, true));
    if (zipLibBusy_)
        return;
    // Here the busy flag is set before loading, so every exit below clears it again.
    zipLibBusy_ = true;
    CancelRequested = false;
    bool loadedHere = false;
    if (!ensureLoaded(zipLib_, loadedHere)) {
        zipLibBusy_ = false;
        return;
    }
    // Deleting needs at least the library of version 170, whatever MinZipLibVers says.
    if (zipLib_.version() < 170) {
        ReportMessage(ZipMessageId::ZipTooOld, zipLib_.modulePath());
        // Only a library loaded by this call is unloaded; one loaded earlier stays.
        if (loadedHere)
            zipLib_.unload();
        zipLibBusy_ = false;
        return;
    }
    try {
        ZipCommandBuilder command(*this, zipLib_.version(), true);
        eventErrorText_.clear();
        processedCount_ = zipLib_.exec<decltype(&QibZipExec)>()(command.zipCommand());
    } catch (...) {
        ReportMessage(ZipMessageId::ZipFatal);
    }
    finishZipCommand(loadedHere);
}

void TZipEngine::finishZipCommand(bool loadedHere) {
    // Each add or delete consumes both file lists, so the next call needs FSpecArgs filled again.
    FSpecArgs.clear();
    FSpecArgsExcl.clear();
    releaseLibrary(zipLib_, loadedHere);
    CancelRequested = false;
    zipLibBusy_ = false;
    // The reread also refreshes EntryCount and fires OnDirUpdate.
    if (processedCount_ > 0)
        ReadDirectory();
}

// A library loaded for this operation is unloaded at its end, unless KeepLibrariesLoaded holds
// it; one that was loaded before stays.
void TZipEngine::releaseLibrary(ZipLibrary& library, bool loadedHere) {
    if (loadedHere && !keepLibrariesLoaded_)
        library.unload();
}

void TZipEngine::runExtractFiles() {
    processedCount_ = 0;
    // Unlike add and delete, extraction clears the previous error before it starts.
    lastErrorCode_ = 0;
    lastMessage_.clear();
    // The count is saved because an unattended run without a password source sets it to 0; it is
    // restored at the end.
    const quint32 savedReqCount = passwordReqCount_;
    if (!fileExists(zipFileName_))
        return ReportMessage(ZipMessageId::NoArchiveName);
    // An empty list triggers one reread; an archive that still lists nothing is reported as
    // unopenable.
    if (EntryCount() == 0) {
        ReadDirectory();
        if (EntryCount() == 0)
            return ReportMessage(ZipMessageId::ArchiveOpenFailed);
    }
    if (unzipLibBusy_)
        return;
    // Unattended extraction with no password and no handler cannot answer password requests, so
    // the count drops to 0 and NotAllExtracted is reported up front; extraction still goes ahead.
    if (Unattended && Password.isEmpty() && !OnPasswordError) {
        passwordReqCount_ = 0;
        ReportMessage(ZipMessageId::NotAllExtracted);
    }
    CancelRequested = false;
    unzipLibBusy_ = true;
    bool loadedHere = false;
    const int version = loadForOperation(unzipLib_, minUnzLibVers_, loadedHere);
    if (version != 0) {
        try {
            UnzipCommandBuilder command(*this, version);
            eventErrorText_.clear();
            processedCount_ = unzipLib_.exec<decltype(&QibUnzExec)>()(command.unzipCommand());
        } catch (...) {
            ReportMessage(ZipMessageId::UnzFatal);
        }
        // Only the include list is cleared; FSpecArgsExcl stays as it was.
        FSpecArgs.clear();
    }
    passwordReqCount_ = savedReqCount;
    releaseLibrary(unzipLib_, loadedHere);
    CancelRequested = false;
    unzipLibBusy_ = false;
}

// --- Callbacks --------------------------------------------------------------------------------

int32_t TZipEngine::ZipCallback(CallbackRecord* record) {
    // Caller is read as the TZipEngine running the command; it is the only way this static
    // callback reaches the component.
    auto* engine = static_cast<TZipEngine*>(record->Caller);
    const int action = record->ActionCode;
    // No exception may pass through the library's frames: a raising handler stops the command.
    auto recordHandlerError = [engine, action](const QByteArray& message) {
        // Only the first failure is kept, for example ' #5 "bad name"' for action 5; later
        // failures only set CancelRequested.
        if (engine->eventErrorText_.isEmpty())
            engine->eventErrorText_ = " #" + QByteArray::number(action) + " \"" + message + '"';
        engine->CancelRequested = true;
    };
    try {
        engine->handleCallback(*record);
    } catch (const std::exception& e) {
        recordHandlerError(e.what());
    } catch (...) {
        recordHandlerError("unbekannte Ausnahme");
    }
    try {
        if (engine->OnAfterCallback) {
            // The handler starts with abort set to any pending cancel and can only add a cancel:
            // setting abort to false does not clear CancelRequested.
            bool abort = engine->CancelRequested;
            engine->OnAfterCallback(*engine, abort);
            if (abort)
                engine->CancelRequested = true;
        } else if (QCoreApplication::instance()) {
            // Without a handler, the application's pending events are processed on each callback,
            // provided a QCoreApplication exists.
            QCoreApplication::processEvents();
        }
    } catch (const std::exception& e) {
        recordHandlerError(e.what());
    } catch (...) {
        recordHandlerError("unbekannte Ausnahme");
    }
    // The return is -1 while CancelRequested is set, which covers a throwing handler, an abort
    // from OnAfterCallback and an earlier cancel; otherwise it is 0.
    return engine->CancelRequested ? -1 : 0;
}

QByteArray TZipEngine::ProgressText(int code) {
    // Codes 1, 2, 6 and 7 have fixed texts. Any other positive code gives, for example, "Progress
    // 4", and 0 or a negative code gives an empty text.
    switch (code) {
    case 1:
        return "Resetting Archive Bit";
    case 2:
        return "Copy file";
    case 6:
        return "Copying";
    case 7:
        return "Writing Central Directory";
    default:
        return code > 0 ? "Progress " + QByteArray::number(code) : QByteArray();
    }
}

void TZipEngine::handleCallback(CallbackRecord& record) {
    const QByteArray text = recordText(record);
    auto progress = [this](ProgressType type, const QByteArray& name, quint32 size) {
        if (OnProgress)
            OnProgress(*this, type, name, size);
    };
    switch (record.ActionCode) {
    case QIB_ACTION_TICK:
        if (OnTick)
            OnTick(*this);
        break;
    case QIB_ACTION_FILE_START:
        progress(ProgressFileStart, text, record.Size);
        break;
    case QIB_ACTION_BYTES_DONE:
        progress(ProgressBytes, {}, record.Size);
        break;
    case QIB_ACTION_BATCH_END:
        progress(ProgressBatchEnd, ProgressText(record.ErrorCode), 0);
        break;
    case QIB_ACTION_MESSAGE:
        handleLibraryMessage(record, text);
        break;
    case QIB_ACTION_TOTAL_FILES:
        progress(ProgressTotalFiles, ProgressText(record.ErrorCode), record.Size);
        break;
    case QIB_ACTION_TOTAL_SIZE:
        progress(ProgressTotalSize, ProgressText(record.ErrorCode), record.Size);
        break;
    case QIB_ACTION_NEW_NAME:
        if (OnSetNewName) {
            QByteArray name = text;
            bool changed = false;
            OnSetNewName(*this, name, changed);
            if (changed)
                writeRecordText(record, name, 512);
            // ErrorCode tells the library whether Text was replaced: 1 after a change, else 0.
            // Without a handler the record is left untouched.
            record.ErrorCode = changed ? 1 : 0;
        }
        break;
    case QIB_ACTION_PASSWORD:
        handlePasswordRequest(record, text);
        break;
    case QIB_ACTION_CRC_ERROR: {
        bool doExtract = true;
        if (OnCRC32Error) {
            OnCRC32Error(*this, text, quint32(record.ErrorCode), record.Size, doExtract);
            // With a handler the answer is doExtract as 1 or 0; without one the code is 2.
            record.ErrorCode = doExtract ? 1 : 0;
        } else {
            record.ErrorCode = 2;
        }
        break;
    }
    case QIB_ACTION_OVERWRITE:
        if (OnExtractOverwrite) {
            // The low byte of Size gives the default answer and bit 16 of ErrorCode the third
            // argument; the low 16 bits go in as the last argument. The answer goes back through
            // Size as 1 or 0.
            bool doOverwrite = (record.Size & 0xFF) != 0;
            OnExtractOverwrite(*this, text, (record.ErrorCode & 0x10000) != 0, doOverwrite,
                               record.ErrorCode & 0xFFFF);
            record.Size = doOverwrite ? 1 : 0;
        }
        break;
    case QIB_ACTION_SKIPPED:
        if (record.ErrorCode != 0) {
            // Only the low byte becomes the error code and the full value goes to
            // lastLibraryCode_; for example, 0x0203 gives 3.
            lastErrorCode_ = record.ErrorCode & 0xFF;
            lastLibraryCode_ = record.ErrorCode;
        }
        if (OnExtractSkipped)
            OnExtractSkipped(*this, text, UnZipSkipTypes(int(record.Size & 0xFF) - 1),
                             record.ErrorCode);
        break;
    default: // entry comments, memory streams and extra data are not used here
        break;
    }
}

void TZipEngine::handleLibraryMessage(const CallbackRecord& record, const QByteArray& text) {
    lastMessage_ = text;
    if (record.ErrorCode != 0) {
        lastErrorCode_ = record.ErrorCode & 0xFF;
        // When a handler's exception caused the abort, the message names that event instead of
        // giving the library's text.
        if (lastErrorCode_ == QIB_ERR_ABORTED && !eventErrorText_.isEmpty())
            lastMessage_ = "Exception in Event " + eventErrorText_;
        // A fault of the library itself ends the operation as an exception out of it would;
        // the user reads it so, followed by the library's own words.
        if (lastErrorCode_ == QIB_ERR_INTERNAL)
            lastMessage_ = ZipMessages::text(record.IsZipAction != 0 ? ZipMessageId::ZipFatal
                                                                     : ZipMessageId::UnzFatal) +
                           ' ' + text;
        lastLibraryCode_ = record.ErrorCode;
    }
    if (OnMessage)
        OnMessage(*this, record.ErrorCode, lastMessage_);
}

void TZipEngine::handlePasswordRequest(CallbackRecord& record, const QByteArray& forFile) {
    QByteArray newPassword;
    // Size carries the repeat count in, and the count goes back out clamped to 15.
    quint32 repeatCount = record.Size;
    TPasswordButton action = TPasswordButton::PasswordReplyOk;
    passwordDialogResult_ = PasswordDialogResult::None;
    if (OnPasswordError) {
        OnPasswordError(*this, record.IsZipAction != 0, newPassword, forFile, repeatCount, action);
        // Any answer other than OK discards a password the handler may have set.
        if (action != TPasswordButton::PasswordReplyOk)
            newPassword.clear();
        if (action == TPasswordButton::PasswordReplyCancelAll)
            passwordDialogResult_ = PasswordDialogResult::CancelAll;
        else if (action == TPasswordButton::PasswordReplyAbort)
            passwordDialogResult_ = PasswordDialogResult::Abort;
    } else {
        // Bit 0 of ErrorCode chooses the add dialog, which asks for confirmation, over the extract
        // dialog.
        newPassword = (record.ErrorCode & 1) ? askAddPassword() : askExtractPassword();
    }
    // A password goes into Text, cut to 80 bytes, with ErrorCode 1; no password sends ErrorCode 0
    // and a repeat count of 0.
    if (!newPassword.isEmpty()) {
        writeRecordText(record, newPassword, 80);
        record.ErrorCode = 1;
    } else {
        repeatCount = 0;
        record.ErrorCode = 0;
    }
    record.Size = std::min<quint32>(repeatCount, 15);
    // Cancel-all clears the record's ActionCode; abort sets CancelRequested, so ZipCallback
    // returns -1 for this callback.
    if (passwordDialogResult_ == PasswordDialogResult::CancelAll)
        record.ActionCode = 0;
    else if (passwordDialogResult_ == PasswordDialogResult::Abort)
        CancelRequested = true;
}

// The component's own dialogs, used only when no OnPasswordError handler is assigned.
QByteArray TZipEngine::askAddPassword() {
    // Unattended runs show no dialog; the empty result makes handlePasswordRequest send no
    // password.
    if (Unattended) {
        ReportMessage(ZipMessageId::NoAddPassword);
        return {};
    }
    const auto& ask = zipUi().askPassword;
    QByteArray first;
    // With no ask hook, a button other than OK, or an empty first entry, no password is returned
    // and confirmation is not asked.
    if (!ask ||
        ask(ZipMessages::text(ZipMessageId::PasswordPrompt),
            {TPasswordButton::PasswordReplyOk, TPasswordButton::PasswordReplyCancel},
            first) != TPasswordButton::PasswordReplyOk ||
        first.isEmpty())
        return {};
    QByteArray second;
    if (ask(ZipMessages::text(ZipMessageId::PasswordConfirm),
            {TPasswordButton::PasswordReplyOk, TPasswordButton::PasswordReplyCancel},
            second) != TPasswordButton::PasswordReplyOk)
        return {};
    // Two entries that differ, such as "abc" then "abd", are reported as WrongPassword and give no
    // password.
    if (first != second) {
        ReportMessage(ZipMessageId::WrongPassword);
        return {};
    }
    return first;
}

QByteArray TZipEngine::askExtractPassword() {
    if (Unattended) {
        ReportMessage(ZipMessageId::NoExtractPassword);
        return {};
    }
    const auto& ask = zipUi().askPassword;
    QByteArray password;
    const TPasswordButton button =
        ask ? ask(ZipMessages::text(ZipMessageId::PasswordPrompt),
                  {TPasswordButton::PasswordReplyOk, TPasswordButton::PasswordReplyCancel,
                   TPasswordButton::PasswordReplyCancelAll},
                  password)
            : TPasswordButton::PasswordReplyCancel;
    // Cancel-all is remembered so that handlePasswordRequest clears the record's ActionCode; with
    // no ask hook the answer counts as Cancel.
    if (button == TPasswordButton::PasswordReplyCancelAll)
        passwordDialogResult_ = PasswordDialogResult::CancelAll;
    return button == TPasswordButton::PasswordReplyOk ? password : QByteArray();
}

} // namespace qib
