// Guards the atomic replacement of configuration files: the old content survives a failed
// write, permissions are kept or narrowed but never widened, and no temporary file is left
// behind.
#include "config/DateiZugriff.h"

#include "support/TempOrdner.h"

#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <system_error>

namespace {

// Each test gets its own temporary folder. The tests join ordner directly to file names, so they
// rely on its path ending in a separator.
class DateiZugriffTest : public ::testing::Test {
protected:
    // The tests compare this listing with the expected names, so a temporary file left by a
    // replacement makes them fail.
    QList<QByteArray> eintraege() { return dir.eintraege(); }
    qibtest::TempOrdner dir;
    // Members are initialised in declaration order, so dir exists before its path is read here.
    QByteArray ordner = dir.pfad();
};

TEST_F(DateiZugriffTest, ReplacesTheFileAndKeepsItsPermissions) {
    // The name holds a byte outside ASCII, so file names are handled as raw bytes.
    const QByteArray pfad = ordner + "regeln_\xff.dat";
    // Before the first write, a missing file reads as nullopt rather than as empty content.
    EXPECT_EQ(qib::lies_datei(pfad), std::nullopt);
    EXPECT_FALSE(qib::datei_existiert(pfad));
    qib::schreibe_datei_atomar(pfad, "alt");
    ASSERT_EQ(::chmod(pfad.constData(), 0640), 0);
    // The length 12 is passed so that the bytes after the embedded NUL are kept; a plain string
    // literal would end at the NUL.
    qib::schreibe_datei_atomar(pfad, QByteArray("neu\0mit Null", 12));
    EXPECT_EQ(qib::lies_datei(pfad), QByteArray("neu\0mit Null", 12));
    struct stat st {};
    ASSERT_EQ(::stat(pfad.constData(), &st), 0);
    // The mask 07777 keeps only the permission bits and drops the file-type bits. The 0640 set by
    // hand must survive the replacement.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(eintraege().size(), 1);
}

TEST_F(DateiZugriffTest, ModesFollowTheReadabilityAndAreNeverWidened) {
    using qib::Lesbarkeit;
    struct Fall {
        const char* name;
        Lesbarkeit lesbarkeit;
        mode_t ordnermodus;
        mode_t alt; // 0: the file is new
        mode_t danach;
    };
    // Read together, the rows show the rules. Privat makes a new file 0600, narrows 0644 to 0600
    // and keeps the narrower 0400. WieOrdner makes a new file 0600 in a 0700 folder and 0644 in a
    // 0750 or 0755 folder. WieOrdner keeps an existing file's mode even where the folder is
    // closed.
    const Fall faelle[] = {
        {"private, new", Lesbarkeit::Privat, 0755, 0, 0600},
        {"private narrows", Lesbarkeit::Privat, 0755, 0644, 0600},
        {"private never widens", Lesbarkeit::Privat, 0755, 0400, 0400},
        {"shared, new in a closed folder", Lesbarkeit::WieOrdner, 0700, 0, 0600},
        {"shared, new in a group folder", Lesbarkeit::WieOrdner, 0750, 0, 0644},
        {"shared, new in an open folder", Lesbarkeit::WieOrdner, 0755, 0, 0644},
        {"shared keeps 0640", Lesbarkeit::WieOrdner, 0755, 0640, 0640},
        {"shared keeps 0644 in a closed folder", Lesbarkeit::WieOrdner, 0700, 0644, 0644},
    };
    // With the umask fixed at 022, the expected modes do not depend on the caller's mask; the old
    // mask is put back after the loop.
    const mode_t maske = ::umask(022);
    for (const Fall& f : faelle) {
        const QByteArray unterordner = ordner + f.name;
        // Each case gets its own subfolder, named after the case, so the cases cannot see each
        // other's files. It starts at 0700 so the old file can be written first.
        ASSERT_EQ(::mkdir(unterordner.constData(), 0700), 0);
        const QByteArray pfad = unterordner + "/user.ini";
        if (f.alt != 0) {
            qib::schreibe_datei_atomar(pfad, "alt");
            ASSERT_EQ(::chmod(pfad.constData(), f.alt), 0);
        }
        // The case's folder mode is set only after the old file exists, so it is the mode the
        // second save sees.
        ASSERT_EQ(::chmod(unterordner.constData(), f.ordnermodus), 0);
        qib::schreibe_datei_atomar(pfad, "neu", f.lesbarkeit);
        struct stat st {};
        ASSERT_EQ(::stat(pfad.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, f.danach) << f.name;
        EXPECT_EQ(qib::lies_datei(pfad), "neu") << f.name;
    }
    ::umask(maske);

    // Only the per-user program folder is private by its place.
    const QByteArray persoenlich =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
        "/QIBArchiver/";
    // Only a file directly in the per-user program folder counts as Privat; another folder, or a
    // subfolder of that one, gives WieOrdner.
    EXPECT_EQ(qib::lesbarkeit_im_programmordner(persoenlich + "user.ini"), Lesbarkeit::Privat);
    EXPECT_EQ(qib::lesbarkeit_im_programmordner(ordner + "user.ini"), Lesbarkeit::WieOrdner);
    EXPECT_EQ(qib::lesbarkeit_im_programmordner(persoenlich + "x/user.ini"), Lesbarkeit::WieOrdner);
}

// A run saves its files whether or not they changed; an unchanged file must not be rewritten
// (and synced) each time, while any change still goes through a new file renamed over the old.
TEST_F(DateiZugriffTest, OnlyAChangeReplacesTheFile) {
    using qib::Lesbarkeit;
    struct Fall {
        const char* name;
        QByteArray neu;
        Lesbarkeit lesbarkeit;
        bool ersetzt;
    };
    const Fall faelle[] = {
        {"same bytes", QByteArray("alt\0\xff", 5), Lesbarkeit::WieOrdner, false},
        {"same bytes, private", QByteArray("alt\0\xff", 5), Lesbarkeit::Privat, false},
        {"other bytes of the same length", QByteArray("alt\0\xfe", 5), Lesbarkeit::WieOrdner, true},
        {"a prefix", "alt", Lesbarkeit::WieOrdner, true},
        {"longer", QByteArray("alt\0\xff\n", 6), Lesbarkeit::WieOrdner, true},
        {"empty", "", Lesbarkeit::WieOrdner, true},
    };
    // Both the access and modification times are set to the same fixed second. A rewrite therefore
    // shows up as a changed tv_sec even when the test runs within one second.
    const timespec frueher[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const Fall& f : faelle) {
        const QByteArray pfad = ordner + "user.ini";
        // Every case starts from the same five bytes written as Privat (0600). For this reason,
        // the same bytes need no narrowing even in the private case.
        qib::schreibe_datei_atomar(pfad, QByteArray("alt\0\xff", 5), Lesbarkeit::Privat);
        ASSERT_EQ(::utimensat(AT_FDCWD, pfad.constData(), frueher, 0), 0);
        struct stat vorher {};
        ASSERT_EQ(::stat(pfad.constData(), &vorher), 0);
        qib::schreibe_datei_atomar(pfad, f.neu, f.lesbarkeit);
        struct stat danach {};
        ASSERT_EQ(::stat(pfad.constData(), &danach), 0);
        // A new inode means a new file was renamed over the old one. An unchanged inode and mtime
        // mean the file was not touched at all.
        EXPECT_EQ(danach.st_ino != vorher.st_ino, f.ersetzt) << f.name;
        EXPECT_EQ(danach.st_mtim.tv_sec != vorher.st_mtim.tv_sec, f.ersetzt) << f.name;
        EXPECT_EQ(qib::lies_datei(pfad), f.neu) << f.name;
        EXPECT_EQ(eintraege(), QList<QByteArray>{"user.ini"}) << f.name;
    }

    // The same bytes under a mode the save would narrow, or behind a symbolic link, are not
    // what the save leaves: the file is replaced.
    const QByteArray pfad = ordner + "user.ini";
    // The file now holds the empty content of the last case but has mode 0644. A Privat save of
    // the same empty bytes must still replace it, to reach 0600.
    ASSERT_EQ(::chmod(pfad.constData(), 0644), 0);
    struct stat vorher {};
    ASSERT_EQ(::stat(pfad.constData(), &vorher), 0);
    qib::schreibe_datei_atomar(pfad, "", Lesbarkeit::Privat);
    struct stat danach {};
    ASSERT_EQ(::stat(pfad.constData(), &danach), 0);
    EXPECT_NE(danach.st_ino, vorher.st_ino);
    EXPECT_EQ(danach.st_mode & 07777, 0600u);
    // The regular file is moved to "ziel" and a link is put in its place. lstat then shows that
    // the save replaced the link with a regular file instead of writing through it.
    ASSERT_EQ(::rename(pfad.constData(), (ordner + "ziel").constData()), 0);
    ASSERT_EQ(::symlink("ziel", pfad.constData()), 0);
    qib::schreibe_datei_atomar(pfad, "", Lesbarkeit::Privat);
    ASSERT_EQ(::lstat(pfad.constData(), &danach), 0);
    EXPECT_TRUE(S_ISREG(danach.st_mode));
}

TEST_F(DateiZugriffTest, AFailedWriteThrowsAndLeavesNothingBehind) {
    // A path in a folder that does not exist makes the save throw std::system_error.
    EXPECT_THROW(qib::schreibe_datei_atomar(ordner + "fehlt/user.ini", "x"), std::system_error);
    // A read-only folder: the temporary file cannot be made, the old file stays.
    const QByteArray pfad = ordner + "user.ini";
    qib::schreibe_datei_atomar(pfad, "alt");
    // With mode 0500 the folder can still be listed but no file can be created in it.
    ASSERT_EQ(::chmod(ordner.constData(), 0500), 0);
    if (::access(ordner.constData(), W_OK) != 0) { // root may write anyway
        EXPECT_THROW(qib::schreibe_datei_atomar(pfad, "neu"), std::system_error);
        EXPECT_EQ(qib::lies_datei(pfad), "alt");
    }
    // The owner's write bit comes back before the listing, so the last check sees only the one
    // file.
    ASSERT_EQ(::chmod(ordner.constData(), 0700), 0);
    EXPECT_EQ(eintraege(), QList<QByteArray>{"user.ini"});
}

// Only "log_Test.txt.qibtmp-Ab12Cd" disappears. That is the target's name plus ".qibtmp-" plus six
// characters. A different suffix, a longer tail ("zu_lang" has seven characters) and another
// file's temporary name are all kept.
TEST_F(DateiZugriffTest, TheNextSaveRemovesTheTemporaryFileOfASaveThatWasKilled) {
    const QByteArray pfad = ordner + "log_Test.txt";
    for (const char* name : {"log_Test.txt.qibtmp-Ab12Cd", "log_Test.txt.backup",
                             "log_Test.txt.qibtmp-zu_lang", "user.ini.qibtmp-Ab12Cd"})
        qib::schreibe_datei_atomar(ordner + name, "x");
    qib::schreibe_datei_atomar(pfad, "neu");
    EXPECT_EQ(eintraege(),
              (QList<QByteArray>{"log_Test.txt", "log_Test.txt.backup",
                                 "log_Test.txt.qibtmp-zu_lang", "user.ini.qibtmp-Ab12Cd"}));
}

TEST_F(DateiZugriffTest, SetsADamagedFileAside) {
    const QByteArray pfad = ordner + "einstellungen_x.dat";
    qib::schreibe_datei_atomar(pfad, "1");
    // The file is renamed to its path plus the suffix, and the new path is returned. When that
    // name is taken, a number is added: ".defekt", then ".defekt1".
    EXPECT_EQ(qib::datei_beiseitelegen(pfad, ".defekt"), pfad + ".defekt");
    qib::schreibe_datei_atomar(pfad, "2");
    EXPECT_EQ(qib::datei_beiseitelegen(pfad, ".defekt"), pfad + ".defekt1");
    EXPECT_EQ(qib::lies_datei(pfad + ".defekt"), "1");
    EXPECT_EQ(qib::lies_datei(pfad + ".defekt1"), "2");
    EXPECT_FALSE(qib::datei_existiert(pfad));
}

} // namespace
