// Guards where the program keeps its files: the folder named by QIB_PROGRAMMORDNER, else the
// program's folder when the portable marker lies beside it (the build tree's bin/ has one),
// else $XDG_DATA_HOME/QIBArchiver/, made when missing.
#include "platform/Programmordner.h"

#include "platform/Installation.h"
#include "support/TempOrdner.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using qib::Installation::PortabelMarke;

// Both environment variables are saved and put back around each test. The portable marker is
// removed afterwards, so one test's marker cannot make the next one portable.
class ProgrammordnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = qgetenv("QIB_PROGRAMMORDNER");
        savedDaten = qgetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        qputenv("QIB_PROGRAMMORDNER", saved);
        qputenv("XDG_DATA_HOME", savedDaten);
        QFile::remove(marke());
    }
    // The marker lies beside the running test executable.
    static QString marke() { return QCoreApplication::applicationDirPath() + "/" + PortabelMarke; }
    QByteArray saved;
    QByteArray savedDaten;
    qibtest::TempOrdner temp;
};

// The separator is added only when missing, so both spellings give the same folder.
TEST_F(ProgrammordnerTest, EnvironmentFolderGetsTrailingSeparator) {
    qputenv("QIB_PROGRAMMORDNER", "/tmp/qib");
    EXPECT_EQ(qib::Programmordner(), "/tmp/qib/");
    qputenv("QIB_PROGRAMMORDNER", "/tmp/qib/");
    EXPECT_EQ(qib::Programmordner(), "/tmp/qib/");
}

// With the environment variable unset and the marker present, the executable's own folder is used.
TEST_F(ProgrammordnerTest, APortableProgramKeepsItsFilesBesideItself) {
    qunsetenv("QIB_PROGRAMMORDNER");
    QFile datei(marke());
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    EXPECT_TRUE(qib::Installation::portabel());
    EXPECT_EQ(qib::Programmordner(),
              QFile::encodeName(QCoreApplication::applicationDirPath()) + "/");
}

// Without the marker, the folder is $XDG_DATA_HOME/QIBArchiver/, and the call creates it.
TEST_F(ProgrammordnerTest, AnInstalledProgramUsesTheXdgDataFolderAndMakesIt) {
    qunsetenv("QIB_PROGRAMMORDNER");
    ASSERT_FALSE(qib::Installation::portabel());
    qputenv("XDG_DATA_HOME", temp.pfad() + "daten");
    EXPECT_EQ(qib::Programmordner(), temp.pfad() + "daten/QIBArchiver/");
    EXPECT_TRUE(QFileInfo(QString::fromUtf8(temp.pfad() + "daten/QIBArchiver")).isDir());
}

} // namespace
