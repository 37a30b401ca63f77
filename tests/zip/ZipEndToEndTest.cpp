// Guards the component with the real libraries from bin/: adding, listing, deleting and
// extracting a folder's files, with the right password and a wrong one. Archives are checked
// with Info-ZIP's unzip as a peer, never against golden bytes.
#include "ZipTestSupport.h"
#include "support/InterruptedUpdate.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace qib;
using namespace qib::test;

namespace {

class EndToEndTest : public ::testing::Test, public EngineFixture {
protected:
    void SetUp() override {
        engine.setLibDirectory(QIB_BIN_DIR);
        engine.AddOptions = AddDirNames | AddUpdate | AddHiddenFiles | AddSeparateDirs;
        engine.ExtrOptions = ExtrDirNames;
        engine.setPasswordReqCount(2);
        ASSERT_TRUE(QDir(dir.path()).mkpath("daten/sub"));
        source = path("daten");
        write("daten/a.txt", "alpha\n");
        write("daten/b.txt", QByteArray(20000, 'b'));
        write("daten/sub/c.txt", "nicht im Archiv des Ordners\n");
        archive = path("QIB_Daten00.zip");
    }

    // One folder's backup as the run does it: the folder's own files, stored with whole paths.
    int backup(const QByteArray& password = {}) {
        engine.setZipFileName(archive);
        engine.RootDir = "'" + source + "/'";
        engine.AddCompLevel = 9;
        if (password.isEmpty())
            engine.AddOptions &= ~TAddOptions(AddEncrypt);
        else
            engine.AddOptions |= AddEncrypt;
        engine.Password = password;
        engine.FSpecArgs = {source + "/*.*"};
        engine.FSpecArgsExcl.clear();
        return engine.AddFiles();
    }

    int restore(const QByteArray& base) {
        engine.setZipFileName(archive);
        engine.FSpecArgs.clear();
        engine.RootDir = base;
        engine.ExtrBaseDir = base + '/';
        return engine.ExtractFiles();
    }

    QByteArray stored(const char* name) const { return source.mid(1) + '/' + name; }

    QList<QByteArray> listed() const {
        QList<QByteArray> names;
        for (const ZipDirEntry& e : engine.Entries())
            names.append(e.FileName);
        return names;
    }

    static QByteArray readFile(const QByteArray& file) {
        QFile f(QString::fromUtf8(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static int unzipTest(const QByteArray& zip, const QByteArray& password) {
        QStringList args{"-tqq"};
        if (!password.isEmpty())
            args << "-P" << QString::fromUtf8(password);
        args << QString::fromUtf8(zip);
        QProcess unzip;
        unzip.start("unzip", args);
        unzip.waitForFinished(60000);
        return unzip.exitCode();
    }

    QByteArray source;
    QByteArray archive;
};

TEST_F(EndToEndTest, AddListDeleteExtract) {
    QList<QByteArray> started;
    engine.OnProgress = [&](TZipEngine&, ProgressType type, const QByteArray& name, quint32) {
        if (type == ProgressFileStart)
            started.append(name);
    };
    backup();
    EXPECT_EQ(engine.ProcessedCount(), 2);
    EXPECT_EQ(listed(), (QList<QByteArray>{stored("a.txt"), stored("b.txt")}));
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(unzipTest(archive, {}), 0);
    EXPECT_TRUE(engine.FSpecArgs.isEmpty());

    // Nothing changed: the update adds nothing.
    backup();
    EXPECT_EQ(engine.ProcessedCount(), 0);
    EXPECT_EQ(engine.EntryCount(), 2);

    engine.setZipFileName(archive);
    engine.FSpecArgs = {stored("a.txt")};
    engine.DeleteEntries();
    EXPECT_EQ(engine.ProcessedCount(), 1);
    EXPECT_EQ(listed(), QList<QByteArray>{stored("b.txt")});
    EXPECT_EQ(unzipTest(archive, {}), 0);

    const QByteArray base = path("zurueck");
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(base)));
    restore(base);
    EXPECT_EQ(engine.ProcessedCount(), 1);
    EXPECT_EQ(readFile(base + '/' + stored("b.txt")), QByteArray(20000, 'b'));
}

// The directory reader, like the libraries, first undoes an update in place that a crash cut
// short: it lists the old archive, which is back byte for byte (or the updated one, where the
// update had finished), and no journal is left.
TEST_F(EndToEndTest, ReadingTheDirectoryFirstRecoversFromAnInterruptedUpdate) {
    backup();
    for (const qibtest::JournalState state : qibtest::allJournalStates()) {
        SCOPED_TRACE(qibtest::stateName(state));
        const std::optional<std::string> recovered =
            qibtest::interruptUpdate(archive.toStdString(), state);
        ASSERT_TRUE(recovered);
        engine.setZipFileName(archive);
        EXPECT_EQ(listed(), (QList<QByteArray>{stored("a.txt"), stored("b.txt")}));
        EXPECT_EQ(readFile(archive).toStdString(), *recovered);
        EXPECT_FALSE(qibtest::journalLeft(archive.toStdString()));
    }
}

TEST_F(EndToEndTest, PasswordRightAndWrong) {
    backup("Geheim");
    ASSERT_EQ(engine.ProcessedCount(), 2);
    for (const ZipDirEntry& e : engine.Entries())
        EXPECT_TRUE(e.Encrypted);
    EXPECT_EQ(unzipTest(archive, "Geheim"), 0);
    EXPECT_NE(unzipTest(archive, "Falsch"), 0);

    // A wrong password held by the component: the handler is asked and cancels.
    int asked = 0;
    engine.OnPasswordError = [&](TZipEngine& e, bool, QByteArray&, const QByteArray&, quint32&,
                                 TPasswordButton& action) {
        ++asked;
        action = TPasswordButton::PasswordReplyCancel;
        e.CancelRequested = true;
    };
    engine.Password = "Falsch";
    const QByteArray wrongBase = path("falsch");
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(wrongBase)));
    restore(wrongBase);
    EXPECT_EQ(engine.ProcessedCount(), 0);
    EXPECT_GE(asked, 1);
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(wrongBase + '/' + stored("a.txt"))));

    // The handler answers with the right password: everything is extracted.
    engine.OnPasswordError = [](TZipEngine& e, bool, QByteArray& newPassword, const QByteArray&,
                                quint32&, TPasswordButton&) {
        newPassword = "Geheim";
        e.Password = newPassword;
    };
    engine.Password = "Falsch";
    const QByteArray base = path("richtig");
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(base)));
    restore(base);
    EXPECT_EQ(engine.ProcessedCount(), 2);
    EXPECT_EQ(readFile(base + '/' + stored("a.txt")), "alpha\n");
}

TEST_F(EndToEndTest, Zip64ArchiveOfOurLibraryIsReadWhole) {
    // More than 65,535 entries need the Zip64 end records.
    constexpr int kFiles = 65'600;
    const QByteArray many = path("viele");
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(many)));
    for (int i = 0; i < kFiles; ++i)
        ASSERT_FALSE(write("viele/" + QByteArray::number(i), QByteArray::number(i)).isEmpty());
    engine.setZipFileName(archive);
    engine.RootDir = many;
    engine.FSpecArgs = {many + "/*.*"};
    engine.AddFiles();
    ASSERT_EQ(engine.ProcessedCount(), kFiles);
    EXPECT_EQ(engine.EntryCount(), kFiles);
    EXPECT_EQ(engine.LastErrorCode(), 0);
    EXPECT_EQ(unzipTest(archive, {}), 0);
}

TEST_F(EndToEndTest, LibrariesAreFoundBesideTheProgramAndByVersion) {
    // The libraries report a version of at least 172, so the default minimum accepts them.
    engine.Verbose = true;
    backup();
    bool loaded = false;
    for (const auto& [code, text] : messages)
        loaded = loaded || text.startsWith("Loaded QibZip ver: ");
    EXPECT_TRUE(loaded);
}

} // namespace
