/*
 * ZipRecords.h - the contract between the zip component and the two zip libraries
 * libqibzip.so (add, delete) and libqibunz.so (extract).
 *
 * The component fills a command record, zero-filled first, and calls the library's exec
 * function with its address. The call is synchronous: the library does all its work inside
 * it and reports through the callback named in the command, always on the calling thread
 * (it may compress on worker threads of its own in between). A callback answer other than
 * 0 stops the operation; an archive being written is then left exactly as it was.
 *
 * Layout: on a 32-bit target every record has exactly the offsets and sizes of the original
 * binary interface (4-byte addresses, little-endian); on a 64-bit target every address member
 * is a pointer and every member takes its natural alignment. Both layouts are checked below
 * at compile time. Byte ranges the component does not use are reserved members; they stay
 * zero. Flags hold -1 (all bits set) for true and 0 for false; the libraries take any
 * non-zero value as true. Texts are zero-terminated byte strings (UTF-8, or raw bytes for
 * file names that are not UTF-8) owned by the component for the duration of the call.
 *
 * The header is plain C and can be included from C and C++.
 */
#ifndef QIB_ZIPRECORDS_H
#define QIB_ZIPRECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QIB_ZIPLIB_BUILD)
#define QIB_ZIPLIB_EXPORT __attribute__((visibility("default")))
#else
#define QIB_ZIPLIB_EXPORT
#endif

/* Version the libraries report; the component accepts 172 and above. */
#define QIB_ZIPLIB_VERSION 180
/* Value of the check member of both commands; a command without it is refused. */
#define QIB_RECORD_CHECK 7
/* Size of the text member of the callback record, terminator included. */
#define QIB_CALLBACK_TEXT_SIZE 513

typedef struct CallbackRecord CallbackRecord;

/* The component's callback. Returns non-zero to stop the running operation. */
typedef int32_t (*QibCallback)(CallbackRecord* record);

/* Action codes of the callback record. */
enum QibAction {
    QIB_ACTION_TICK = 0,        /* nothing to report; gives the caller a chance to stop */
    QIB_ACTION_FILE_START = 1,  /* Text: entry name, Size: file size (saturated at 2^32-1) */
    QIB_ACTION_BYTES_DONE = 2,  /* Size: bytes done since the last report, in batch units */
    QIB_ACTION_BATCH_END = 3,   /* ErrorCode: 0 */
    QIB_ACTION_MESSAGE = 4,     /* Text: message, ErrorCode: QibError | errno << 8, 0 for info */
    QIB_ACTION_TOTAL_FILES = 5, /* Size: number of files the batch will process */
    QIB_ACTION_TOTAL_SIZE = 6,  /* Size: bytes the batch will process, in batch units */
    QIB_ACTION_NEW_NAME = 7,    /* not sent by these libraries */
    QIB_ACTION_PASSWORD = 8,    /* see QibZipExec / QibUnzExec */
    QIB_ACTION_CRC_ERROR = 9,   /* Text: entry, ErrorCode: found CRC, Size: expected CRC;
                                   answer ErrorCode 1 keeps the damaged file, else it is dropped */
    QIB_ACTION_OVERWRITE = 10,  /* Text: entry, Size: 1/0 proposed answer, ErrorCode: bit 16
                                   set when the file on disk is older, low 16 bits the entry
                                   index; answer Size low byte 1 to overwrite, 0 to keep */
    QIB_ACTION_SKIPPED = 11,    /* Text: entry, Size: QibSkipType, ErrorCode: QibError or 0 */
    QIB_ACTION_COMMENT = 12,    /* not sent by these libraries */
    QIB_ACTION_STREAM = 13,     /* not sent by these libraries */
    QIB_ACTION_EXTRA_DATA = 14  /* not sent by these libraries */
};

/* Low byte of the error code of a message (action 4) or a skipped entry (action 11).
   For messages, bits 8 and up hold the operating system's error number where one applies. */
enum QibError {
    QIB_ERR_NONE = 0,
    QIB_ERR_READ_SOURCE = 1,   /* a file to add cannot be opened or read */
    QIB_ERR_CHANGED = 2,       /* a file changed or vanished while it was read; not added */
    QIB_ERR_FORMAT = 3,        /* the archive is damaged or not a zip archive */
    QIB_ERR_MEMORY = 4,        /* out of memory */
    QIB_ERR_PASSWORD = 5,      /* no password or a wrong one */
    QIB_ERR_UNSUPPORTED = 6,   /* compression or encryption method not supported */
    QIB_ERR_CRC = 7,           /* data do not match their CRC */
    QIB_ERR_UNSAFE_NAME = 8,   /* entry name refused: absolute, drive letter or ".." */
    QIB_ERR_ABORTED = 9,       /* stopped by the callback's answer */
    QIB_ERR_TEMP = 10,         /* the temporary archive cannot be created */
    QIB_ERR_WRITE = 11,        /* writing failed (disk full, I/O error) */
    QIB_ERR_NOTHING = 12,      /* nothing to do (sent with error code 0 as information) */
    QIB_ERR_PARAMS = 13,       /* the command is incomplete or invalid */
    QIB_ERR_CREATE = 15,       /* an output file or folder cannot be created */
    QIB_ERR_OVERLAP = 16,      /* entries overlap each other (zip bomb); archive refused */
    QIB_ERR_OPEN_ARCHIVE = 17, /* the archive cannot be opened or read */
    QIB_ERR_SYMLINK = 18,      /* entry is a symbolic link; not created */
    QIB_ERR_INTERNAL = 19      /* a fault of the library itself; the operation ended, an archive
                                  being written is left as it was */
};

/* How libqibzip encrypts the entries it adds (ZipCommand.EncryptMethod). */
enum QibEncryptMethod {
    QIB_ENCRYPT_CLASSIC = 0, /* the traditional PKWARE method every zip tool reads */
    QIB_ENCRYPT_AES256 = 1   /* WinZip AES (AE-2, AES-256, method 99) */
};

/* Reason of a skipped entry (action 11, Size field). */
enum QibSkipType {
    QIB_SKIP_EXISTS = 1,      /* target exists and is not to be overwritten */
    QIB_SKIP_NOT_NEWER = 2,   /* update/freshen: archived copy is not newer */
    QIB_SKIP_NOT_PRESENT = 3, /* freshen: no file to freshen */
    QIB_SKIP_UNSAFE = 4,      /* name refused */
    QIB_SKIP_PASSWORD = 5,    /* no or wrong password */
    QIB_SKIP_UNSUPPORTED = 6, /* method not supported */
    QIB_SKIP_DAMAGED = 7,     /* entry damaged (CRC, sizes, overlap) */
    QIB_SKIP_SYMLINK = 8,     /* symbolic link entry */
    QIB_SKIP_WRITE = 9        /* output cannot be written */
};

/* Record the libraries pass to the callback. */
struct CallbackRecord {
    uint32_t Reserved0;
    void* Caller; /* the command's Caller */
    uint32_t Reserved8;
    int32_t IsZipAction; /* non-zero from libqibzip */
    int32_t ActionCode;  /* QibAction; the component may set it to 0 (cancel-all password answer) */
    int32_t ErrorCode;   /* error code or first argument; answer flag */
    uint32_t Size;       /* size or second argument; answer value */
    char Text[QIB_CALLBACK_TEXT_SIZE];
};

/* One item to add (FileSpec only in delete mode). */
typedef struct ZipSpecItem {
    const char* FileSpec; /* folder path + wildcard pattern, or a stored name to delete */
    uint32_t Reserved4[2];
    const char* Password; /* item password, 0 for none */
    int32_t Encrypt;      /* non-zero: encrypt (0xFFFF: password given with the item) */
    uint16_t RecurseDirs; /* 0xFFFF: also take matching files in subfolders */
    uint16_t Reserved22;
    uint32_t Reserved24[3];
    const char* RootDir; /* base directory for stored names, possibly in apostrophes; 0 none */
    uint32_t Reserved40[16];
} ZipSpecItem;

typedef struct ZipCommand {
    void* OwnerWindow;
    void* Caller;
    int32_t Version;
    QibCallback Callback;
    int32_t Trace;
    const char* Password;      /* at most 81 characters; 0 when empty */
    const char* StoreSuffixes; /* ".gif:.png:..." stored without compression; 0 when empty */
    int32_t AddEncrypt;
    int32_t AddHiddenFiles;
    int32_t AddVolume;
    int32_t Reserved40;
    int32_t NoDirEntries; /* true: store no directory entries */
    int32_t AddFromDate;
    int32_t Verbose;
    int32_t AlwaysTrue;
    int32_t CompLevel;     /* 0 store, 1..9 deflate, above 9 as 9 */
    int32_t EncryptMethod; /* QibEncryptMethod of encrypted entries; 0 (classic) when unset */
    int32_t Reserved68;
    int32_t NoDirNames;   /* true: store names without their folders */
    uint16_t RecurseDirs; /* 0xFFFF or 0 */
    uint16_t Reserved78;
    int32_t NotSafe;
    int32_t AddForceDOS;
    int32_t AddMove;
    int32_t DeleteMode;
    int32_t AddUpdate;
    int32_t AddFreshen;
    int32_t Reserved104;
    int32_t AddZipTime;
    char AddFrom[8]; /* "mm dd yy", no terminator */
    int32_t SpecCount;
    const char* ZipFileName;
    const char* TempDir;
    const char* ArchiveComment;
    uint16_t AddArchiveOnly;
    uint16_t AddResetArchive;
    const ZipSpecItem* Specs;
    uint32_t Reserved144;
    int32_t ExcludeCount;
    const char* const* Excludes; /* full paths with wildcard patterns */
    uint32_t StreamFields[8];    /* memory streams, not used */
    int32_t AllowUndo;
    uint16_t CodePage;
    uint16_t Reserved194;
    uint32_t Reserved196[4];
    int32_t Check; /* QIB_RECORD_CHECK */
} ZipCommand;

typedef struct UnzipSpecItem {
    const char* FileSpec; /* stored name or wildcard pattern of the entries to extract */
    uint32_t Reserved4[17];
} UnzipSpecItem;

typedef struct UnzipCommand {
    void* OwnerWindow;
    void* Caller;
    int32_t Version;
    QibCallback Callback;
    int32_t Trace;
    uint32_t Reserved20;
    const char* Password; /* possibly empty */
    int32_t ExtrTest;
    int32_t Reserved32;
    int32_t Reserved36;
    int32_t AlwaysTrue;
    int32_t Verbose;
    int32_t ExtrUpdate;
    int32_t ExtrFreshen;
    int32_t ExtrDirNames;
    int32_t ExtrOverWrite;
    int32_t SpecCount; /* 0: all entries */
    const char* ZipFileName;
    const UnzipSpecItem* Specs;
    uint32_t Reserved76;
    uint32_t StreamFields[6]; /* memory streams, not used */
    int32_t PasswordReqCount;
    const char* ExtrBaseDir; /* 0: the current directory */
    uint32_t Reserved112[8];
    int32_t Check; /* QIB_RECORD_CHECK */
} UnzipCommand;

/*
 * QibZipExec: adds files to, or (DeleteMode) deletes entries from, the archive ZipFileName.
 * The archive is never changed in place: a new one is written beside it and renamed over it
 * only when the whole operation succeeded. Returns the number of files added or entries
 * deleted; 0 when nothing was done or the operation failed or was stopped (the reasons
 * come as messages). Not reentrant for the same archive; different archives may be worked
 * on from different threads.
 */
QIB_ZIPLIB_EXPORT int32_t QibZipExec(ZipCommand* command);
/* QibZipVersion: QIB_ZIPLIB_VERSION. */
QIB_ZIPLIB_EXPORT int32_t QibZipVersion(void);

/*
 * QibUnzExec: extracts (or with ExtrTest checks) the entries of ZipFileName. Returns the
 * number of entries extracted or tested good; 0 on failure (reasons come as messages).
 */
QIB_ZIPLIB_EXPORT int32_t QibUnzExec(UnzipCommand* command);
/* QibUnzVersion: QIB_ZIPLIB_VERSION. */
QIB_ZIPLIB_EXPORT int32_t QibUnzVersion(void);

/* Compile-time proof of both layouts. */
#ifdef __cplusplus
#define QIB_LAYOUT_CHECK(cond, what) static_assert(cond, what)
#else
#define QIB_LAYOUT_CHECK(cond, what) _Static_assert(cond, what)
#endif
#define QIB_AT(type, member, offset)                                                               \
    QIB_LAYOUT_CHECK(offsetof(type, member) == (offset), #type "." #member " offset")

#if UINTPTR_MAX == 0xFFFFFFFFu
/* 32-bit: the exact binary interface. */
QIB_AT(ZipCommand, OwnerWindow, 0);
QIB_AT(ZipCommand, Caller, 4);
QIB_AT(ZipCommand, Version, 8);
QIB_AT(ZipCommand, Callback, 12);
QIB_AT(ZipCommand, Trace, 16);
QIB_AT(ZipCommand, Password, 20);
QIB_AT(ZipCommand, StoreSuffixes, 24);
QIB_AT(ZipCommand, AddEncrypt, 28);
QIB_AT(ZipCommand, AddHiddenFiles, 32);
QIB_AT(ZipCommand, AddVolume, 36);
QIB_AT(ZipCommand, Reserved40, 40);
QIB_AT(ZipCommand, NoDirEntries, 44);
QIB_AT(ZipCommand, AddFromDate, 48);
QIB_AT(ZipCommand, Verbose, 52);
QIB_AT(ZipCommand, AlwaysTrue, 56);
QIB_AT(ZipCommand, CompLevel, 60);
QIB_AT(ZipCommand, EncryptMethod, 64);
QIB_AT(ZipCommand, Reserved68, 68);
QIB_AT(ZipCommand, NoDirNames, 72);
QIB_AT(ZipCommand, RecurseDirs, 76);
QIB_AT(ZipCommand, NotSafe, 80);
QIB_AT(ZipCommand, AddForceDOS, 84);
QIB_AT(ZipCommand, AddMove, 88);
QIB_AT(ZipCommand, DeleteMode, 92);
QIB_AT(ZipCommand, AddUpdate, 96);
QIB_AT(ZipCommand, AddFreshen, 100);
QIB_AT(ZipCommand, Reserved104, 104);
QIB_AT(ZipCommand, AddZipTime, 108);
QIB_AT(ZipCommand, AddFrom, 112);
QIB_AT(ZipCommand, SpecCount, 120);
QIB_AT(ZipCommand, ZipFileName, 124);
QIB_AT(ZipCommand, TempDir, 128);
QIB_AT(ZipCommand, ArchiveComment, 132);
QIB_AT(ZipCommand, AddArchiveOnly, 136);
QIB_AT(ZipCommand, AddResetArchive, 138);
QIB_AT(ZipCommand, Specs, 140);
QIB_AT(ZipCommand, Reserved144, 144);
QIB_AT(ZipCommand, ExcludeCount, 148);
QIB_AT(ZipCommand, Excludes, 152);
QIB_AT(ZipCommand, StreamFields, 156);
QIB_AT(ZipCommand, AllowUndo, 188);
QIB_AT(ZipCommand, CodePage, 192);
QIB_AT(ZipCommand, Check, 212);
QIB_LAYOUT_CHECK(sizeof(ZipCommand) == 216, "ZipCommand size");

QIB_AT(ZipSpecItem, FileSpec, 0);
QIB_AT(ZipSpecItem, Password, 12);
QIB_AT(ZipSpecItem, Encrypt, 16);
QIB_AT(ZipSpecItem, RecurseDirs, 20);
QIB_AT(ZipSpecItem, RootDir, 36);
QIB_LAYOUT_CHECK(sizeof(ZipSpecItem) == 104, "ZipSpecItem size");

QIB_AT(UnzipCommand, OwnerWindow, 0);
QIB_AT(UnzipCommand, Caller, 4);
QIB_AT(UnzipCommand, Version, 8);
QIB_AT(UnzipCommand, Callback, 12);
QIB_AT(UnzipCommand, Trace, 16);
QIB_AT(UnzipCommand, Password, 24);
QIB_AT(UnzipCommand, ExtrTest, 28);
QIB_AT(UnzipCommand, Reserved32, 32);
QIB_AT(UnzipCommand, Reserved36, 36);
QIB_AT(UnzipCommand, AlwaysTrue, 40);
QIB_AT(UnzipCommand, Verbose, 44);
QIB_AT(UnzipCommand, ExtrUpdate, 48);
QIB_AT(UnzipCommand, ExtrFreshen, 52);
QIB_AT(UnzipCommand, ExtrDirNames, 56);
QIB_AT(UnzipCommand, ExtrOverWrite, 60);
QIB_AT(UnzipCommand, SpecCount, 64);
QIB_AT(UnzipCommand, ZipFileName, 68);
QIB_AT(UnzipCommand, Specs, 72);
QIB_AT(UnzipCommand, StreamFields, 80);
QIB_AT(UnzipCommand, PasswordReqCount, 104);
QIB_AT(UnzipCommand, ExtrBaseDir, 108);
QIB_AT(UnzipCommand, Check, 144);
QIB_LAYOUT_CHECK(sizeof(UnzipCommand) == 148, "UnzipCommand size");

QIB_AT(UnzipSpecItem, FileSpec, 0);
QIB_LAYOUT_CHECK(sizeof(UnzipSpecItem) == 72, "UnzipSpecItem size");

QIB_AT(CallbackRecord, Caller, 4);
QIB_AT(CallbackRecord, IsZipAction, 12);
QIB_AT(CallbackRecord, ActionCode, 16);
QIB_AT(CallbackRecord, ErrorCode, 20);
QIB_AT(CallbackRecord, Size, 24);
QIB_AT(CallbackRecord, Text, 28);
#else
/* 64-bit: 8-byte addresses, natural alignment. */
QIB_LAYOUT_CHECK(sizeof(void*) == 8 && sizeof(QibCallback) == 8, "64-bit addresses");
QIB_AT(ZipCommand, Caller, 8);
QIB_AT(ZipCommand, Version, 16);
QIB_AT(ZipCommand, Callback, 24);
QIB_AT(ZipCommand, Password, 40);
QIB_AT(ZipCommand, StoreSuffixes, 48);
QIB_AT(ZipCommand, AddEncrypt, 56);
QIB_AT(ZipCommand, CompLevel, 88);
QIB_AT(ZipCommand, NoDirNames, 100);
QIB_AT(ZipCommand, RecurseDirs, 104);
QIB_AT(ZipCommand, AddFrom, 140);
QIB_AT(ZipCommand, SpecCount, 148);
QIB_AT(ZipCommand, ZipFileName, 152);
QIB_AT(ZipCommand, TempDir, 160);
QIB_AT(ZipCommand, ArchiveComment, 168);
QIB_AT(ZipCommand, AddArchiveOnly, 176);
QIB_AT(ZipCommand, Specs, 184);
QIB_AT(ZipCommand, ExcludeCount, 196);
QIB_AT(ZipCommand, Excludes, 200);
QIB_AT(ZipCommand, AllowUndo, 240);
QIB_AT(ZipCommand, Check, 264);
QIB_LAYOUT_CHECK(sizeof(ZipCommand) == 272, "ZipCommand size");

QIB_AT(ZipSpecItem, Password, 16);
QIB_AT(ZipSpecItem, Encrypt, 24);
QIB_AT(ZipSpecItem, RecurseDirs, 28);
QIB_AT(ZipSpecItem, RootDir, 48);
QIB_LAYOUT_CHECK(sizeof(ZipSpecItem) == 120, "ZipSpecItem size");

QIB_AT(UnzipCommand, Caller, 8);
QIB_AT(UnzipCommand, Callback, 24);
QIB_AT(UnzipCommand, Password, 40);
QIB_AT(UnzipCommand, ExtrTest, 48);
QIB_AT(UnzipCommand, ExtrOverWrite, 80);
QIB_AT(UnzipCommand, SpecCount, 84);
QIB_AT(UnzipCommand, ZipFileName, 88);
QIB_AT(UnzipCommand, Specs, 96);
QIB_AT(UnzipCommand, PasswordReqCount, 132);
QIB_AT(UnzipCommand, ExtrBaseDir, 136);
QIB_AT(UnzipCommand, Check, 176);
QIB_LAYOUT_CHECK(sizeof(UnzipCommand) == 184, "UnzipCommand size");

QIB_LAYOUT_CHECK(sizeof(UnzipSpecItem) == 80, "UnzipSpecItem size");

QIB_AT(CallbackRecord, Caller, 8);
QIB_AT(CallbackRecord, IsZipAction, 20);
QIB_AT(CallbackRecord, ActionCode, 24);
QIB_AT(CallbackRecord, ErrorCode, 28);
QIB_AT(CallbackRecord, Size, 32);
QIB_AT(CallbackRecord, Text, 36);
#endif

#undef QIB_AT

#ifdef __cplusplus
}
#endif

#endif /* QIB_ZIPRECORDS_H */
