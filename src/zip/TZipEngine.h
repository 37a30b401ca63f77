#pragma once

#include "zip/EZipEngine.h"
#include "zip/ZipDirEntry.h"
#include "zip/ZipDirectoryReader.h"
#include "zip/ZipLibrary.h"
#include "zip/ZipUi.h"

#include <QByteArray>
#include <QDate>
#include <QFlags>
#include <QList>
#include <functional>

struct CallbackRecord;

namespace qib {

enum TAddOption {
    AddDirNames = 1 << 0,
    AddRecurseDirs = 1 << 1,
    AddMove = 1 << 2,
    AddFreshen = 1 << 3,
    AddUpdate = 1 << 4,
    AddZipTime = 1 << 5,
    AddForceDOS = 1 << 6,
    AddHiddenFiles = 1 << 7,
    AddArchiveOnly = 1 << 8,
    AddResetArchive = 1 << 9,
    AddEncrypt = 1 << 10,
    AddSeparateDirs = 1 << 11,
    AddVolume = 1 << 12,
    AddFromDate = 1 << 13,
    AddSafe = 1 << 14,
    AddDiskSpan = 1 << 15,
    AddDiskSpanErase = 1 << 16,
};
Q_DECLARE_FLAGS(TAddOptions, TAddOption)

enum TExtrOption {
    ExtrDirNames = 1 << 0,
    ExtrOverWrite = 1 << 1,
    ExtrFreshen = 1 << 2,
    ExtrUpdate = 1 << 3,
    ExtrTest = 1 << 4,
};
Q_DECLARE_FLAGS(TExtrOptions, TExtrOption)

// File suffixes the zip library stores without compressing; assEXT stands for the text of
// ExtAddStoreSuffixes.
enum TAddStoreSuffix {
    assGIF = 1 << 0,
    assPNG = 1 << 1,
    assZ = 1 << 2,
    assZIP = 1 << 3,
    assZOO = 1 << 4,
    assARC = 1 << 5,
    assLZH = 1 << 6,
    assARJ = 1 << 7,
    assTAZ = 1 << 8,
    assTGZ = 1 << 9,
    assLHA = 1 << 10,
    assRAR = 1 << 11,
    assACE = 1 << 12,
    assCAB = 1 << 13,
    assGZ = 1 << 14,
    assGZIP = 1 << 15,
    assJAR = 1 << 16,
    assEXE = 1 << 17,
    assEXT = 1 << 18,
};
Q_DECLARE_FLAGS(TAddStoreSuffixes, TAddStoreSuffix)

enum THowToDelete { htdFinal, htdAllowUndo };

// How added entries are encrypted with AddEncrypt: the classic zip method that every unzip
// program reads, or AES-256, which withstands known-plaintext attacks but needs a newer one.
enum class TEncryptMethod { Classic, Aes256 };

enum ProgressType {
    ProgressFileStart,
    ProgressBytes,
    ProgressBatchEnd,
    ProgressTotalFiles,
    ProgressTotalSize,
};

// Why the unzip library skipped an entry (the library's skip type minus one).
enum UnZipSkipTypes {
    SkipExists,
    SkipNotNewer,
    SkipNotPresent,
    SkipUnsafeName,
    SkipPassword,
    SkipUnsupported,
    SkipDamaged,
    SkipSymlink,
    SkipWrite,
};

class TZipEngine;

// Events. Sender is the component; in/out parameters are references.
using TNotifyEvent = std::function<void(TZipEngine& Sender)>;
using TProgressEvent = std::function<void(TZipEngine& Sender, ProgressType ProgrType,
                                          const QByteArray& Filename, quint32 FileSize)>;
using TMessageEvent =
    std::function<void(TZipEngine& Sender, int ErrCode, const QByteArray& Message)>;
using TPasswordErrorEvent =
    std::function<void(TZipEngine& Sender, bool IsZipAction, QByteArray& NewPassword,
                       const QByteArray& ForFile, quint32& RepeatCount, TPasswordButton& Action)>;
using TNewNameEvent =
    std::function<void(TZipEngine& Sender, int SeqNo, const ZipDirEntry& ZipEntry)>;
using TSetNewNameEvent =
    std::function<void(TZipEngine& Sender, QByteArray& OldFileName, bool& IsChanged)>;
using TCRC32ErrorEvent =
    std::function<void(TZipEngine& Sender, const QByteArray& ForFile, quint32 FoundCRC,
                       quint32 ExpectedCRC, bool& DoExtract)>;
using TExtractOverwriteEvent = std::function<void(TZipEngine& Sender, const QByteArray& ForFile,
                                                  bool IsOlder, bool& DoOverwrite, int DirIndex)>;
using TExtractSkippedEvent = std::function<void(TZipEngine& Sender, const QByteArray& ForFile,
                                                UnZipSkipTypes SkipType, int ExtError)>;
using TAfterCallbackEvent = std::function<void(TZipEngine& Sender, bool& abort)>;

// The zip component: holds one archive name, what to add, leave out or extract, the options
// and the password; reads the archive's directory itself whenever the name is assigned; and
// hands adding, deleting and extracting to libqibzip/libqibunz, loaded for one operation each.
// Library callbacks become OnProgress, OnMessage and OnPasswordError. Everything runs on the
// calling thread; a library call processes pending events after every callback, so a cancel
// button can set CancelRequested, and an operation started meanwhile returns -255.
class TZipEngine final {
public:
    TZipEngine();
    ~TZipEngine();
    TZipEngine(const TZipEngine&) = delete;
    TZipEngine& operator=(const TZipEngine&) = delete;

    // --- Properties with setter rules ---------------------------------------------------
    const QByteArray& ZipFileName() const { return zipFileName_; }
    void setZipFileName(const QByteArray& name); // always reads the directory

    quint32 PasswordReqCount() const { return passwordReqCount_; }
    void setPasswordReqCount(quint32 count); // above 15 stores 15

    int MinZipLibVers() const { return minZipLibVers_; }
    void setMinZipLibVers(int version); // below 172 ignored
    int MinUnzLibVers() const { return minUnzLibVers_; }
    void setMinUnzLibVers(int version); // below 172 ignored

    const QByteArray& LibDirectory() const { return libDirectory_; }
    void setLibDirectory(const QByteArray& directory); // drops one trailing "/"

    const QByteArray& ExtAddStoreSuffixes() const { return extAddStoreSuffixes_; }
    void setExtAddStoreSuffixes(const QByteArray& suffixes); // "Doc,txt" -> ".doc:.txt:"

    // Keeps a library loaded after the operation that loaded it, so that a run over many
    // folders loads each library once instead of once per folder. Cleared, it unloads both
    // libraries, or, while an operation runs, as soon as that operation has ended. Trace's
    // "geladen" message tells of each actual load (so once while held), Verbose's "Loaded ...
    // ver" names the library of every operation.
    bool KeepLibrariesLoaded() const { return keepLibrariesLoaded_; }
    void setKeepLibrariesLoaded(bool keep);

    QByteArray VersionInfo() const { return "1.72"; }
    void setVersionInfo(const QByteArray&) {} // fixed

    // --- Plain properties ------------------------------------------------------------------
    QList<QByteArray> FSpecArgs;     // to add, to delete, or to extract
    QList<QByteArray> FSpecArgsExcl; // to leave out when adding
    QByteArray RootDir;              // base directory of stored names (may be in apostrophes)
    QByteArray ExtrBaseDir;          // where the unzip library unpacks
    QByteArray Password;
    QByteArray TempDir;
    int AddCompLevel = 9;
    TEncryptMethod EncryptMethod = TEncryptMethod::Classic;
    TAddOptions AddOptions;
    TExtrOptions ExtrOptions;
    QDate AddFrom; // with AddFromDate
    bool Unattended = false;
    bool Verbose = false;
    bool Trace = false;
    TAddStoreSuffixes AddStoreSuffixes{0x1FFFF}; // assGIF to assJAR
    TCodePage CodePage = TCodePage::cpAuto;
    THowToDelete HowToDelete = htdAllowUndo;
    bool UseDirOnlyEntries = false;

    TProgressEvent OnProgress;
    TMessageEvent OnMessage;
    TPasswordErrorEvent OnPasswordError;
    TNotifyEvent OnDirUpdate;
    TNewNameEvent OnNewName;
    TNotifyEvent OnTick;
    TSetNewNameEvent OnSetNewName;
    TCRC32ErrorEvent OnCRC32Error;
    TExtractOverwriteEvent OnExtractOverwrite;
    TExtractSkippedEvent OnExtractSkipped;
    TAfterCallbackEvent OnAfterCallback;

    // --- Run-time state ----------------------------------------------------------------------
    bool CancelRequested = false; // set by the caller to stop the running library command
    void* OwnerWindow = nullptr;  // passed to the libraries unless Unattended

    const QList<ZipDirEntry>& Entries() const { return entries_; }
    int EntryCount() const { return zipFileName_.isEmpty() ? 0 : int(entries_.size()); }
    int LastErrorCode() const { return lastErrorCode_; }
    int LastLibraryCode() const { return lastLibraryCode_; }
    const QByteArray& LastMessage() const { return lastMessage_; }
    int ProcessedCount() const { return processedCount_; }
    int DirEntryCount() const { return dirEntryCount_; }
    const QByteArray& ArchiveComment() const { return archiveComment_; }
    bool MultiPart() const { return multiPart_; }
    qint64 DataStart() const { return dataStart_; } // bytes in front of the first entry
    bool OperationActive() const { return operationActive_; }
    bool ZipLibBusy() const { return zipLibBusy_; }
    bool UnzipLibBusy() const { return unzipLibBusy_; }
    const QByteArray& EventErrorText() const { return eventErrorText_; }

    // --- Operations ----------------------------------------------------------------------------
    // Each returns LastErrorCode, or -255 at once while another operation runs.
    int AddFiles();
    int DeleteEntries();
    int ExtractFiles();

    void ReadDirectory();
    void ReportMessage(ZipMessageId id, const QByteArray& detail = {});
    void ReportException(const EZipEngine& e);

    // The callback both libraries get in every command.
    static int32_t ZipCallback(CallbackRecord* record);

    // The text of a batch-end, files-to-do or bytes-to-do report.
    static QByteArray ProgressText(int code);
    // The store-suffix list handed to the zip library.
    QByteArray storeSuffixText() const;

private:
    template <typename Body> int runOperation(Body body);
    void runAddFiles();
    void runDeleteEntries();
    void runExtractFiles();
    void finishZipCommand(bool loadedHere);
    void releaseLibrary(ZipLibrary& library, bool loadedHere);
    void unloadLibraries();
    bool ensureLoaded(ZipLibrary& library, bool& loadedHere);
    int loadForOperation(ZipLibrary& library, int minVersion, bool& loadedHere);
    bool readEndRecordQuiet(bool& multiPart);
    void reportInfo(const QByteArray& text);

    void handleCallback(CallbackRecord& record);
    void handleLibraryMessage(const CallbackRecord& record, const QByteArray& text);
    void handlePasswordRequest(CallbackRecord& record, const QByteArray& text);
    QByteArray askAddPassword();
    QByteArray askExtractPassword();

    QByteArray zipFileName_;
    quint32 passwordReqCount_ = 1;
    int minZipLibVers_ = 172;
    int minUnzLibVers_ = 172;
    QByteArray libDirectory_;
    QByteArray extAddStoreSuffixes_;

    QList<ZipDirEntry> entries_;
    int lastErrorCode_ = 0;
    int lastLibraryCode_ = 0;
    QByteArray lastMessage_;
    int processedCount_ = 0;
    int dirEntryCount_ = 0;
    QByteArray archiveComment_;
    bool multiPart_ = false;
    qint64 dataStart_ = 0;
    bool operationActive_ = false;
    bool zipLibBusy_ = false;
    bool unzipLibBusy_ = false;
    bool keepLibrariesLoaded_ = false;
    bool unloadAfterOperation_ = false; // KeepLibrariesLoaded was cleared during an operation
    QByteArray eventErrorText_;
    // How the last password question was closed, where that changes the command: cancel all
    // stops asking for the rest of the archive, abort stops the command.
    enum class PasswordDialogResult { None, Abort, CancelAll };
    PasswordDialogResult passwordDialogResult_ = PasswordDialogResult::None;

    ZipLibrary zipLib_;
    ZipLibrary unzipLib_;
};

} // namespace qib

Q_DECLARE_OPERATORS_FOR_FLAGS(qib::TAddOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(qib::TExtrOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(qib::TAddStoreSuffixes)
