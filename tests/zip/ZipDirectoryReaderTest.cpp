// Guards the zip directory reader: where it finds the end record, the tail and structure
// warnings, entries kept or counted, name conversion, Zip64, and that every damage ends in its
// message id with an empty ZipFileName.
#include "zip/ZipDirectoryReader.h"
#include "ZipCrafter.h"
#include "ZipTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qib;
using namespace qib::test;

namespace {

// Two stored entries in nested folders; the first has an 11-byte name and 5 bytes of data, which
// the offset check of the second entry relies on.
QList<CraftedEntry> twoFiles() {
    return {{"Daten/a.txt", "alpha"}, {"Daten/Briefe/b.txt", "beta beta"}};
}

// Collects the FileName of each listed entry, in directory order, for comparison against the
// expected list.
QList<QByteArray> names(const TZipEngine& engine) {
    QList<QByteArray> result;
    for (const ZipDirEntry& e : engine.Entries())
        result.append(e.FileName);
    return result;
}

// Each test gets a fresh fixture, but tests that loop over cases reuse the same engine and message
// list, so those loops clear messages themselves.
class ReaderTest : public ::testing::Test, public EngineFixture {
protected:
    // The engine reads the directory as soon as the name is assigned, so every result is checked
    // right after this call; file keeps the written path for later comparisons.
    void read(const QByteArray& name, const QByteArray& bytes) {
        file = write(name, bytes);
        ASSERT_FALSE(file.isEmpty());
        engine.setZipFileName(file);
    }
    // Lists the reported message codes in order; warnings carry code 0 and stay in the list as 0,
    // so their position next to the failure id can be checked.
    QList<int> ids() const {
        QList<int> result;
        for (const auto& [code, text] : messages)
            result.append(code != 0 ? code : 0);
        return result;
    }
    QByteArray file;
};

TEST_F(ReaderTest, ArchiveWithoutCommentListsEveryEntry) {
    int dirUpdates = 0;
    QList<int> seqNos;
    engine.OnDirUpdate = [&](TZipEngine&) { ++dirUpdates; };
    engine.OnNewName = [&](TZipEngine&, int seqNo, const ZipDirEntry&) { seqNos.append(seqNo); };
    read("a00.zip", craftZip(twoFiles()));
    EXPECT_EQ(names(engine), (QList<QByteArray>{"Daten/a.txt", "Daten/Briefe/b.txt"}));
    EXPECT_EQ(engine.EntryCount(), 2);
    EXPECT_EQ(engine.LastErrorCode(), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(engine.ZipFileName(), file);
    EXPECT_EQ(engine.DataStart(), 0);
    // Sequence numbers handed to OnNewName start at 1, and a single read fires OnDirUpdate exactly
    // once.
    EXPECT_EQ(seqNos, (QList<int>{1, 2}));
    EXPECT_EQ(dirUpdates, 1);
    const ZipDirEntry& b = engine.Entries().at(1);
    EXPECT_EQ(b.UncompressedSize, 9u);
    // The first entry's local header occupies 30 fixed bytes, its name 11 and its data 5, so the
    // second header begins at 46.
    EXPECT_EQ(b.LocalHeaderOffset, 30u + 11 + 5);
    EXPECT_EQ(b.NameLength, 18);
    EXPECT_FALSE(b.Encrypted);
    // Without an extra field the entry's ExtraData must be null, not merely empty.
    EXPECT_TRUE(b.ExtraData.isNull());
}

TEST_F(ReaderTest, AssigningTheSameNameReadsAgain) {
    int dirUpdates = 0;
    engine.OnDirUpdate = [&](TZipEngine&) { ++dirUpdates; };
    read("a00.zip", craftZip(twoFiles()));
    // Assigning the name already held still rereads the file, which the second directory update
    // proves.
    engine.setZipFileName(file);
    EXPECT_EQ(dirUpdates, 2);
    EXPECT_EQ(engine.EntryCount(), 2);
}

TEST_F(ReaderTest, CommentIsFoundByTheBackwardScan) {
    // The comment moves the end record away from the last 22 bytes, so it can only be found by
    // scanning backwards.
    read("a00.zip", craftZip(twoFiles(), CraftOptions().withComment("Sicherung vom Montag")));
    EXPECT_EQ(engine.EntryCount(), 2);
    EXPECT_EQ(engine.ArchiveComment(), "Sicherung vom Montag");
    EXPECT_EQ(engine.LastErrorCode(), 0);
}

TEST_F(ReaderTest, CommentHoldingAnEndRecordIsTakenForItAndJudgedByTheChecks) {
    // The nearest signature to the end wins; the fake record claims one entry at offset 0,
    // so the structure warning comes first and the header check then fails.
    const QByteArray fake =
        le32(0x06054b50) + le16(0) + le16(0) + le16(1) + le16(1) + le32(46) + le32(0) + le16(0);
    read("a00.zip", craftZip(twoFiles(), CraftOptions().withComment(fake + "Rest des Kommentars")));
    // Both warnings are reported with code 0 before the failure id 11015; after the failure the
    // file name is cleared and the count drops to 0.
    EXPECT_EQ(ids(), (QList<int>{0, 0, 11015}));
    EXPECT_EQ(messages.at(0).second, "Warnung - unbekannte Daten am Archivende!");
    EXPECT_EQ(messages.at(1).second, "Warnung - Fehler in Archiv-Struktur!");
    EXPECT_EQ(engine.LastErrorCode(), 11015);
    EXPECT_TRUE(engine.ZipFileName().isEmpty());
    EXPECT_EQ(engine.EntryCount(), 0);
}

TEST_F(ReaderTest, EmptyArchiveOfTwentyTwoBytes) {
    // With no entries the archive is just the 22-byte end record, which must read as a valid,
    // empty archive.
    read("a00.zip", craftZip({}));
    EXPECT_EQ(engine.EntryCount(), 0);
    EXPECT_EQ(engine.DataStart(), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(engine.ZipFileName(), file);
}

TEST_F(ReaderTest, StubInFrontGivesTheStructureWarningAndItsLength) {
    // The 300 bytes in front leave every recorded offset 300 short; the reader compensates, keeps
    // both entries and the file name, reports 10203 and gives 300 as DataStart.
    read("a00.zip", QByteArray(300, 'M') + craftZip(twoFiles()));
    EXPECT_EQ(engine.EntryCount(), 2);
    EXPECT_EQ(engine.LastErrorCode(), 10203);
    EXPECT_EQ(engine.LastMessage(), "Warnung - Fehler in Archiv-Struktur!");
    EXPECT_EQ(engine.DataStart(), 300);
    EXPECT_EQ(engine.ZipFileName(), file);
}

TEST_F(ReaderTest, TailAfterTheArchive) {
    const QByteArray zip = craftZip(twoFiles(), CraftOptions().withComment("x"));
    // Rounds up to the next multiple of 512 strictly above the size; for example, a size of 600
    // gives 1024, and a size of exactly 512 also gives 1024.
    const qsizetype padded = (zip.size() / 512 + 1) * 512;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool warned;
    };
    QByteArray oneByte = zip + QByteArray(padded - zip.size(), '\0');
    // A single non-zero byte inside otherwise zero padding is enough to turn the silent case into
    // warning 10204.
    oneByte[oneByte.size() - 10] = 1;
    const Case cases[] = {
        {"zero padding to a block", zip + QByteArray(padded - zip.size(), '\0'), false},
        {"padding with a non-zero byte", oneByte, true},
        {"zeros not ending on a block", zip + QByteArray(5, '\0'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine and message list carry over between cases, so the earlier warnings are
        // dropped first.
        messages.clear();
        read("a00.zip", c.bytes);
        EXPECT_EQ(engine.EntryCount(), 2);
        EXPECT_EQ(engine.LastErrorCode(), c.warned ? 10204 : 0);
        EXPECT_EQ(engine.ZipFileName(), file);
    }
}

TEST_F(ReaderTest, DirectoryOnlyEntriesAreCountedNotListed) {
    // A name ending in a slash with no data is a directory entry; by default it is counted in
    // DirEntryCount but left out of Entries.
    const QList<CraftedEntry> entries{{"Daten/Briefe/", ""}, {"Daten/Briefe/a.txt", "a"}};
    read("a00.zip", craftZip(entries));
    EXPECT_EQ(names(engine), QList<QByteArray>{"Daten/Briefe/a.txt"});
    EXPECT_EQ(engine.DirEntryCount(), 1);

    engine.UseDirOnlyEntries = true;
    // Rereading the same file after switching UseDirOnlyEntries on lists the directory entry as
    // well.
    engine.setZipFileName(file);
    EXPECT_EQ(names(engine), (QList<QByteArray>{"Daten/Briefe/", "Daten/Briefe/a.txt"}));
}

TEST_F(ReaderTest, NamesAreConvertedByHostAndFlag) {
    struct Case {
        const char* name;
        CraftedEntry entry;
        TCodePage codePage;
        QByteArray expected;
    };
    // Host 0 names are converted to UTF-8 under cpAuto and left raw under cpNone; host 3 names are
    // stored as is unless cpOEM forces conversion; host 6 is converted even under cpNone; and the
    // language-encoding flag 0x0800 keeps the name unchanged.
    const Case cases[] = {
        {"MS-DOS host: CP850", {"B\x84r.txt", "", 0}, TCodePage::cpAuto, "B\xC3\xA4r.txt"},
        {"MS-DOS host, no conversion", {"B\x84r.txt", "", 0}, TCodePage::cpNone, "B\x84r.txt"},
        {"Unix host: as stored", {"B\xC3\xA4r.txt", "", 3}, TCodePage::cpAuto, "B\xC3\xA4r.txt"},
        {"cpOEM converts every host", {"\x81.txt", "", 3}, TCodePage::cpOEM, "\xC3\xBC.txt"},
        {"host 6", {"\x94.txt", "", 6}, TCodePage::cpNone, "\xC3\xB6.txt"},
        {"language-encoding flag: UTF-8 as is",
         {"B\xC3\xA4r.txt", "", 0, 20, 0x0800},
         TCodePage::cpAuto,
         "B\xC3\xA4r.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CodePage is set before read because names are converted while the directory is read.
        engine.CodePage = c.codePage;
        read("a00.zip", craftZip({c.entry}));
        EXPECT_EQ(names(engine), QList<QByteArray>{c.expected});
    }
}

TEST_F(ReaderTest, EntryDetailsAreKept) {
    // Flag bit 0x0001 must set Encrypted; the host is 0, so the entry comment is converted the
    // same way a name would be.
    CraftedEntry e{"geheim.txt", "x", 0, 20, 0x0001};
    e.extra = QByteArray("\x55\x54\x01\x00\x07", 5);
    e.comment = "Notiz \x84";
    read("a00.zip", craftZip({e}));
    ASSERT_EQ(engine.EntryCount(), 1);
    const ZipDirEntry& entry = engine.Entries().first();
    EXPECT_TRUE(entry.Encrypted);
    // The extra field is kept byte for byte, without interpretation.
    EXPECT_EQ(entry.ExtraData, e.extra);
    EXPECT_EQ(entry.FileComment, "Notiz \xC3\xA4");
    EXPECT_EQ(entry.HostSystem, 0);
    EXPECT_EQ(entry.MadeByVersion, 20);
}

TEST_F(ReaderTest, EndRecordClaimingTooManyEntries) {
    // Fewer than 46 bytes after the last header: the end record is short of a header.
    read("a00.zip", craftZip(twoFiles(), CraftOptions().claiming(3)));
    // Two real headers are read, then the third attempt meets the 22-byte end record, which is
    // shorter than the 46 bytes a central header needs.
    EXPECT_EQ(engine.LastErrorCode(), 11013);
    EXPECT_EQ(engine.LastMessage(), "Fehler beim Lesen eines zentralen Headers");
    EXPECT_TRUE(engine.ZipFileName().isEmpty());
    EXPECT_EQ(engine.EntryCount(), 0);
    // Entries keeps what was read before the failure, while EntryCount reports 0.
    EXPECT_EQ(engine.Entries().size(), 2); // read before the failure

    // With a comment, the end record itself is read as a header.
    read("a00.zip",
         craftZip(twoFiles(), CraftOptions().withComment(QByteArray(40, 'c')).claiming(3)));
    EXPECT_EQ(engine.LastErrorCode(), 11015);
    EXPECT_TRUE(engine.ZipFileName().isEmpty());
}

TEST_F(ReaderTest, FilesThatAreNoArchives) {
    struct Case {
        const char* fileName;
        QByteArray bytes;
        int id;
        QByteArray text;
    };
    // The three characters before the extension give the part number: part 10 without an end
    // record asks for the last disk (11038), while a non-numeric part, an empty file, or a bare
    // 4-byte signature shorter than an end record all give 11036.
    const Case cases[] = {
        {"QIB_Daten010.zip", QByteArray(100, 'a'), 11038,
         "Dies ist Diskette Nr. 10 des Archiv-Satzes,\nbitte legen Sie die letzte Diskette des "
         "Satzes ein"},
        {"QIB_Datenx.zip", QByteArray(100, 'a'), 11036,
         "Dieses (SFX-) Archiv ist keine gültige ZIP-Datei"},
        {"QIB_Daten00.zip", QByteArray(), 11036,
         "Dieses (SFX-) Archiv ist keine gültige ZIP-Datei"},
        {"kurz.zip", QByteArray("PK\x05\x06", 4), 11036,
         "Dieses (SFX-) Archiv ist keine gültige ZIP-Datei"},
        {"QIB_Teil001.zip", le32(0x08074b50) + le32(0x04034b50) + QByteArray(50, 'x'), 11037, {}},
        {"QIB_Teil005.zip", le32(0x08074b50) + le32(0x04034b50) + QByteArray(50, 'x'), 11045, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        messages.clear();
        read(c.fileName, c.bytes);
        EXPECT_EQ(engine.LastErrorCode(), c.id);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(engine.LastMessage(), c.text);
        }
        EXPECT_TRUE(engine.ZipFileName().isEmpty());
        // Each of these failures must report exactly one message, and that message must carry the
        // case's id.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().first, c.id);
    }
}

TEST_F(ReaderTest, DamageEndsInItsMessageId) {
    CraftedEntry commented{"a.txt", "alpha"};
    commented.comment = "Kommentar";
    const QByteArray good = craftZip({commented});
    // Start of the central header; the patches below use the standard field positions relative to
    // it.
    const qsizetype cd = good.indexOf(QByteArray("PK\x01\x02", 4));
    auto patched = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray b = good;
        // The replacement has the same length as the bytes it covers, so every other field keeps
        // its position.
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // The archive has no comment, so the end record is exactly the last 22 bytes; +12 is its
    // directory-size field and +6 the disk on which the directory starts.
    const qsizetype end = good.size() - 22;
    struct Case {
        const char* name;
        QByteArray bytes;
        int id;
    };
    const Case cases[] = {
        {"central directory larger than the file", patched(end + 12, le32(0x7FFFFFFF)), 10201},
        {"name running past the directory", patched(cd + 28, le16(0xFFFF)), 11017},
        {"extra field running past the directory", patched(cd + 30, le16(0xFFFF)), 10201},
        {"entry comment running past the directory", patched(cd + 32, le16(0xFFFF)), 11022},
        {"central directory on another part", patched(end + 6, le16(1)), 11001},
        {"bad header signature", patched(cd, le32(0x12345678)), 11015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read("a00.zip", c.bytes);
        EXPECT_EQ(engine.LastErrorCode(), c.id);
        // Every damage case must leave the engine with no file name, no entries and DataStart 0.
        EXPECT_TRUE(engine.ZipFileName().isEmpty());
        EXPECT_EQ(engine.EntryCount(), 0);
        EXPECT_EQ(engine.DataStart(), 0);
    }
}

TEST_F(ReaderTest, ArchiveCommentRunningPastTheEndTakesTheBytesPresent) {
    QByteArray bytes = craftZip(twoFiles(), CraftOptions().withComment("abc"));
    // The 3-byte comment "abc" is preceded by its 2-byte length field, which therefore sits at
    // size - 5; the claimed length of 500 runs past the file, yet the bytes that are present are
    // still taken.
    bytes.replace(bytes.size() - 5, 2, le16(500));
    read("a00.zip", bytes);
    EXPECT_EQ(engine.EntryCount(), 2);
    EXPECT_EQ(engine.ArchiveComment(), "abc");
}

TEST_F(ReaderTest, ArchiveNameThatIsNotUtf8) {
    // The bytes 0xFF and 0xFE are not valid UTF-8; the file is written with POSIX calls, which
    // take the name as raw bytes, and the engine must keep it byte for byte.
    const QByteArray name = path("Archiv\xFF\xFE"
                                 "00.zip");
    const QByteArray bytes = craftZip(twoFiles());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
    engine.setZipFileName(name);
    EXPECT_EQ(engine.EntryCount(), 2);
    EXPECT_EQ(engine.ZipFileName(), name);
}

TEST_F(ReaderTest, MissingArchiveIsNoFailure) {
    int dirUpdates = 0;
    engine.OnDirUpdate = [&](TZipEngine&) { ++dirUpdates; };
    // A file that does not exist counts as a new archive: the name is kept, nothing is reported,
    // and one directory update still fires.
    engine.setZipFileName(path("neu00.zip"));
    EXPECT_EQ(engine.ZipFileName(), path("neu00.zip"));
    EXPECT_EQ(engine.EntryCount(), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(dirUpdates, 1);
}

TEST_F(ReaderTest, Zip64EndRecordGivesAllEntriesAndTrueOffsets) {
    QList<CraftedEntry> entries;
    for (int i = 0; i < 5; ++i)
        entries.append({"f" + QByteArray::number(i) + ".txt", "data"});
    // The classic end record holds only markers here, so reading all five entries requires the
    // Zip64 end record.
    read("a00.zip", craftZip(entries, CraftOptions().asZip64()));
    EXPECT_EQ(engine.EntryCount(), 5);
    EXPECT_EQ(engine.LastErrorCode(), 0);

    // With a stub in front, the Zip64 record is still found beside its locator.
    read("a00.zip", QByteArray(300, 'M') + craftZip(entries, CraftOptions().asZip64()));
    EXPECT_EQ(engine.EntryCount(), 5);
    EXPECT_EQ(engine.LastErrorCode(), 10203);
    EXPECT_EQ(engine.DataStart(), 300);
}

TEST_F(ReaderTest, Zip64ExtraFieldGivesTrueSizesAndOffsets) {
    CraftedEntry e{"gross.bin", "x"};
    // Zip64 extra field 0x0001 with 24 data bytes: uncompressed size, compressed size and local
    // header offset, in that order.
    e.extra = le16(0x0001) + le16(24) + le64(5'000'000'000ULL) + le64(4'900'000'000ULL) + le64(0);
    QByteArray bytes = craftZip({e});
    const qsizetype cd = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    // Offsets 20 and 24 hold the 32-bit compressed and uncompressed sizes and offset 42 the local
    // header offset; 0xFFFFFFFF tells the reader to take the 64-bit values from the field.
    bytes.replace(cd + 20, 8, le32(0xFFFFFFFF) + le32(0xFFFFFFFF));
    bytes.replace(cd + 42, 4, le32(0xFFFFFFFF));
    read("a00.zip", bytes);
    ASSERT_EQ(engine.EntryCount(), 1);
    const ZipDirEntry& entry = engine.Entries().first();
    // The 32-bit field keeps the marker, while the true values appear only in the 64-bit members.
    EXPECT_EQ(entry.UncompressedSize, 0xFFFFFFFFu);
    EXPECT_EQ(entry.UncompressedSize64, 5'000'000'000ULL);
    EXPECT_EQ(entry.CompressedSize64, 4'900'000'000ULL);
    EXPECT_EQ(entry.LocalHeaderOffset64, 0u);
    EXPECT_EQ(engine.DataStart(), 0);
}

TEST_F(ReaderTest, Zip64ArchiveOfInfoZip) {
    const QString work = dir.path();
    ASSERT_TRUE(QFile(work + "/a.txt").open(QIODevice::WriteOnly));
    QDir(work).mkdir("sub");
    {
        QFile f(work + "/sub/b.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bbbb");
    }
    QProcess zip;
    zip.setWorkingDirectory(work);
    // The -fz option asks Info-ZIP's zip to write Zip64 records; the folder "sub" is stored as a
    // directory entry and so is only counted.
    zip.start("zip", {"-q", "-fz", "info.zip", "a.txt", "sub", "sub/b.txt"});
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(zip.exitCode(), 0);
    engine.setZipFileName(path("info.zip"));
    EXPECT_EQ(names(engine), (QList<QByteArray>{"a.txt", "sub/b.txt"}));
    EXPECT_EQ(engine.DirEntryCount(), 1);
    EXPECT_EQ(engine.LastErrorCode(), 0);
    // A real offset above 0 shows the second entry's offset is taken from the 64-bit value.
    EXPECT_GT(engine.Entries().at(1).LocalHeaderOffset64, 0u);
}

// AES entries (method 99) list like any other: the header's method as stored, the
// encryption flag, and the 0x9901 field that holds the real method among the extra data.
TEST_F(ReaderTest, AesArchivesOfPeersListWithFlagAndField) {
    const QString work = dir.path();
    {
        QFile f(work + "/a.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alpha alpha alpha alpha");
    }
    // Each writes archive.zip.
    const QList<QStringList> commands = {
        {"7z", "a", "-bd", "-tzip", "-mem=AES256", "-ppw", "archive.zip", "a.txt"},
        {"bsdtar", "--format", "zip", "--options", "zip:encryption=aes256", "--passphrase", "pw",
         "-cf", "archive.zip", "a.txt"},
    };
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.first().toStdString());
        // When a tool is not installed, the test is skipped instead of failing.
        if (QStandardPaths::findExecutable(command.first()).isEmpty())
            GTEST_SKIP() << command.first().toStdString() << " is not installed";
        // Removing the old archive makes each tool write a new one instead of adding to the
        // previous tool's output.
        QFile::remove(work + "/archive.zip");
        QProcess tool;
        tool.setWorkingDirectory(work);
        tool.start(command.first(), command.mid(1));
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0);
        messages.clear();
        engine.setZipFileName(path("archive.zip"));
        EXPECT_EQ(names(engine), (QList<QByteArray>{"a.txt"}));
        EXPECT_EQ(engine.LastErrorCode(), 0);
        EXPECT_TRUE(messages.isEmpty());
        const ZipDirEntry& entry = engine.Entries().first();
        EXPECT_TRUE(entry.Encrypted);
        EXPECT_EQ(entry.Method, 99);
        // AE-2 (7-Zip) or AE-1 (bsdtar, for files of 20 bytes or more), AES-256.
        const qsizetype field = entry.ExtraData.indexOf(QByteArray("\x01\x99\x07\x00", 4));
        ASSERT_GE(field, 0) << entry.ExtraData.toHex().toStdString();
        // Skipping the 4-byte header and the 2-byte vendor version reaches the vendor id "AE" and
        // the strength byte 3.
        EXPECT_EQ(entry.ExtraData.mid(field + 6, 3), "AE\x03");
    }
}

TEST(ReaderPartNumber, ThreeCharactersInFrontOfTheExtension) {
    // The three characters in front of the extension give the part number; non-digits, or a dot
    // that lies only in a directory name, give 0.
    EXPECT_EQ(ZipDirectoryReader::partNumberFromName("/ziel/QIB_Daten010.zip"), 10);
    EXPECT_EQ(ZipDirectoryReader::partNumberFromName("/ziel/QIB_Daten00.zip"), 0);
    EXPECT_EQ(ZipDirectoryReader::partNumberFromName("/ziel/QIB_Konfig107.zip"), 107);
    EXPECT_EQ(ZipDirectoryReader::partNumberFromName("/ziel/x.zip"), 0);
    EXPECT_EQ(ZipDirectoryReader::partNumberFromName("/ziel.1/ab"), 0);
}

} // namespace
