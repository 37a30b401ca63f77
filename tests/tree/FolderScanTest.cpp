// Guards the scan of existing subfolders on the real file system: hidden folders are found,
// names that are not UTF-8 pass through unchanged, symbolic links are neither added nor followed
// (a link back up would never end), and unreadable or missing folders add nothing.
#include "platform/Dateisystem.h"
#include "tree/FolderTree.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <ftw.h>

namespace {

using qib::FolderNode;
using qib::FolderTree;

QStringList kinder(const FolderNode* knoten) {
    QStringList namen;
    for (const auto& kind : knoten->children())
        namen << QString::fromLatin1(kind->Caption.toPercentEncoding("/"));
    namen.sort();
    return namen;
}

class FolderScan : public ::testing::Test {
protected:
    QTemporaryDir temp;
    QByteArray wurzel;
    FolderTree baum{qib::PathStyle::posix()};

    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        wurzel = QFile::encodeName(temp.path()) + "/quelle";
        baum.standard_anlegen();
        ordner("");
    }
    void TearDown() override {
        ::chmod((wurzel + "/gesperrt").constData(), 0755);
        // POSIX calls, since Qt's removal cannot name the folders that are not UTF-8.
        ::nftw(
            wurzel.constData(),
            [](const char* pfad, const struct stat*, int, FTW*) { return ::remove(pfad); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    void ordner(const QByteArray& relativ) {
        ASSERT_EQ(::mkdir((wurzel + relativ).constData(), 0755), 0);
    }
};

TEST_F(FolderScan, FindsHiddenAndNonUtf8FoldersButNoFilesAndNoLinks) {
    const QByteArray latin1Name("M\xfcll", 4); // "Müll" in Latin-1: not valid UTF-8
    ordner("/.versteckt");
    ordner("/.versteckt/innen");
    ordner("/" + latin1Name);
    ordner("/" + latin1Name + "/tief");
    ordner("/normal");
    ::close(::open((wurzel + "/datei.txt").constData(), O_CREAT | O_WRONLY, 0644));
    ASSERT_EQ(::symlink(wurzel.constData(), (wurzel + "/normal/schleife").constData()), 0);
    ASSERT_EQ(::symlink((wurzel + "/normal").constData(), (wurzel + "/verweis").constData()), 0);

    int nachrichten = 0;
    baum.NachrichtenVerarbeiten = [&] { ++nachrichten; };
    FolderNode* knoten = baum.pfad_einfuegen(wurzel);
    baum.unterordner_einlesen(wurzel, knoten);

    EXPECT_EQ(kinder(knoten), (QStringList{".versteckt", "M%FCll", "normal"}));
    FolderNode* latin1 = nullptr;
    for (const auto& kind : knoten->children())
        if (kind->Caption == latin1Name)
            latin1 = kind.get();
    ASSERT_NE(latin1, nullptr) << "the name's bytes are kept exactly";
    EXPECT_EQ(kinder(latin1), QStringList{"tief"});
    for (const auto& kind : knoten->children()) {
        EXPECT_FALSE(kind->Daten.NewFolder) << "found folders never get NewFolder";
        EXPECT_FALSE(kind->Daten.PathOnly);
        if (kind->Caption == "normal") {
            EXPECT_TRUE(kind->children().empty()) << "the link loop is not followed";
        }
    }
    EXPECT_GE(nachrichten, 7) << "pending events are processed for every entry";
}

TEST_F(FolderScan, ScanningAgainAddsOnlyNewFoldersAndKeepsSettings) {
    ordner("/a");
    FolderNode* knoten = baum.pfad_einfuegen(wurzel);
    baum.unterordner_einlesen(wurzel, knoten);
    knoten->child(0)->Daten.Compression = 4;
    ordner("/b");
    baum.unterordner_einlesen(wurzel, knoten);
    EXPECT_EQ(kinder(knoten), (QStringList{"a", "b"}));
    EXPECT_EQ(knoten->child(0)->Daten.Compression, 4);
}

// A target folder inside the scanned folder would back up every archive into another one.
TEST_F(FolderScan, TheTargetFolderAndEverythingBelowItIsLeftOut) {
    for (const char* name : {"/a", "/a/QIBSave", "/a/QIBSave/unten", "/a/QIBSave2", "/b"})
        ordner(name);
    FolderNode* knoten = baum.pfad_einfuegen(wurzel);
    baum.unterordner_einlesen(wurzel, knoten, wurzel + "/a/QIBSave/");
    EXPECT_EQ(kinder(knoten), (QStringList{"a", "b"}));
    EXPECT_EQ(kinder(baum.pfad_einfuegen(wurzel + "/a")), QStringList{"QIBSave2"});
}

TEST_F(FolderScan, UnreadableAndMissingFoldersAddNothing) {
    ordner("/gesperrt");
    ordner("/gesperrt/innen");
    ::chmod((wurzel + "/gesperrt").constData(), 0);
    FolderNode* knoten = baum.pfad_einfuegen(wurzel);
    baum.unterordner_einlesen(wurzel, knoten);
    ASSERT_EQ(kinder(knoten), QStringList{"gesperrt"});
    if (::geteuid() != 0) { // root reads every folder
        EXPECT_TRUE(knoten->child(0)->children().empty());
    }

    FolderNode* fehlt = baum.pfad_einfuegen(wurzel + "/fehlt");
    baum.unterordner_einlesen(wurzel + "/fehlt", fehlt);
    EXPECT_TRUE(fehlt->children().empty());
}

} // namespace
