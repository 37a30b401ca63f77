// Guards the atomic replacement of configuration files: the old content survives a failed
// write, permissions are kept, and no temporary file is left behind.
#include "config/DateiZugriff.h"

#include "config/TempOrdner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <system_error>

namespace {

class DateiZugriffTest : public ::testing::Test {
protected:
    QList<QByteArray> eintraege() { return dir.eintraege(); }
    qibtest::TempOrdner dir;
    QByteArray ordner = dir.pfad();
};

TEST_F(DateiZugriffTest, ReplacesTheFileAndKeepsItsPermissions) {
    const QByteArray pfad = ordner + "regeln_\xff.dat";
    EXPECT_EQ(qib::lies_datei(pfad), std::nullopt);
    EXPECT_FALSE(qib::datei_existiert(pfad));
    qib::schreibe_datei_atomar(pfad, "alt");
    ASSERT_EQ(::chmod(pfad.constData(), 0640), 0);
    qib::schreibe_datei_atomar(pfad, QByteArray("neu\0mit Null", 12));
    EXPECT_EQ(qib::lies_datei(pfad), QByteArray("neu\0mit Null", 12));
    struct stat st {};
    ASSERT_EQ(::stat(pfad.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(eintraege().size(), 1);
}

TEST_F(DateiZugriffTest, AFailedWriteThrowsAndLeavesNothingBehind) {
    EXPECT_THROW(qib::schreibe_datei_atomar(ordner + "fehlt/user.ini", "x"), std::system_error);
    // A read-only folder: the temporary file cannot be made, the old file stays.
    const QByteArray pfad = ordner + "user.ini";
    qib::schreibe_datei_atomar(pfad, "alt");
    ASSERT_EQ(::chmod(ordner.constData(), 0500), 0);
    if (::access(ordner.constData(), W_OK) != 0) { // root may write anyway
        EXPECT_THROW(qib::schreibe_datei_atomar(pfad, "neu"), std::system_error);
        EXPECT_EQ(qib::lies_datei(pfad), "alt");
    }
    ASSERT_EQ(::chmod(ordner.constData(), 0700), 0);
    EXPECT_EQ(eintraege(), QList<QByteArray>{"user.ini"});
}

TEST_F(DateiZugriffTest, TheNextSaveRemovesTheTemporaryFileOfASaveThatWasKilled) {
    const QByteArray pfad = ordner + "log_Test.txt";
    for (const char* name : {"log_Test.txt.qibtmp-Ab12Cd", "log_Test.txt.backup",
                                   "log_Test.txt.qibtmp-zu_lang", "user.ini.qibtmp-Ab12Cd"})
        qib::schreibe_datei_atomar(ordner + name, "x");
    qib::schreibe_datei_atomar(pfad, "neu");
    EXPECT_EQ(eintraege(), (QList<QByteArray>{"log_Test.txt", "log_Test.txt.backup",
                                              "log_Test.txt.qibtmp-zu_lang",
                                              "user.ini.qibtmp-Ab12Cd"}));
}

TEST_F(DateiZugriffTest, SetsADamagedFileAside) {
    const QByteArray pfad = ordner + "einstellungen_x.dat";
    qib::schreibe_datei_atomar(pfad, "1");
    EXPECT_EQ(qib::datei_beiseitelegen(pfad, ".defekt"), pfad + ".defekt");
    qib::schreibe_datei_atomar(pfad, "2");
    EXPECT_EQ(qib::datei_beiseitelegen(pfad, ".defekt"), pfad + ".defekt1");
    EXPECT_EQ(qib::lies_datei(pfad + ".defekt"), "1");
    EXPECT_EQ(qib::lies_datei(pfad + ".defekt1"), "2");
    EXPECT_FALSE(qib::datei_existiert(pfad));
}

} // namespace
