// Guards the names that tie a folder to its archive: the file-safe configuration name, folder
// paths in both path styles, archive file names, free tags past tags in use and leftover
// files, and the log listing and file for a loaded tree.
#include "archive/Archivbenennung.h"

#include "config/DateiZugriff.h"
#include "support/TempOrdner.h"

#include <gtest/gtest.h>

namespace {

using namespace qib;

// Appends a child with node data to eltern and sets its archive tag; an empty tag leaves the node
// untagged.
FolderNode* kind(FolderTree& baum, FolderNode* eltern, const QByteArray& caption,
                 const QByteArray& tag = {}) {
    FolderNode* n = baum.knoten_anhaengen(eltern, caption);
    baum.knotendaten_anlegen(n, true, false);
    n->Daten.ArchiveTag.setText(tag);
    return n;
}

TEST(Archivbenennung, SichererName) {
    // Spaces, parentheses and the listed punctuation become underscores, while letters, UTF-8
    // bytes, '+', ',', '.', the apostrophe, '-', the backslash and the colon pass unchanged.
    struct {
        QByteArray text, sicher;
    } const faelle[] = {
        {"Max M\xc3\xbcller (B\xc3\xbcro)", "Max_M\xc3\xbcller__B\xc3\xbcro_"},
        {"a+b,c.d", "a+b,c.d"},
        {" !\"#$%&()*/=", "____________"},
        {"O'Neil-\\:", "O'Neil-\\:"},
        {"Max Muster (alt)", "Max_Muster__alt_"},
        {"", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(sicherer_name(f.text), f.sicher) << f.text.data();
    // The mapping is not one to one: a space and an underscore give the same safe name.
    EXPECT_EQ(sicherer_name("a b"), sicherer_name("a_b"));
}

TEST(Archivbenennung, OrdnerpfadUndArchivdateiPosix) {
    FolderTree baum(PathStyle::posix());
    FolderNode* anna = baum.pfad_einfuegen("/home/anna");
    FolderNode* home = anna->parent();
    FolderNode* wurzel = home->parent();
    const Archivbenennung namen(baum, "/srv/QIBSave/", "SingleUser");
    // The root's folder path is empty, and the paths below it are joined with "/".
    EXPECT_EQ(namen.ordnerpfad(wurzel), "");
    EXPECT_EQ(namen.ordnerpfad(home), "/home");
    EXPECT_EQ(namen.ordnerpfad(anna), "/home/anna");
    wurzel->Daten.ArchiveTag.setText("00.zip");
    anna->Daten.ArchiveTag.setText("03.zip");
    // The archive file is the target folder, then "qib_(", the node's last path element, ")_", the
    // safe configuration name and the tag; the root's element is empty.
    EXPECT_EQ(namen.archivdatei(wurzel), "/srv/QIBSave/qib_()_SingleUser00.zip");
    EXPECT_EQ(namen.archivdatei(anna), "/srv/QIBSave/qib_(anna)_SingleUser03.zip");
    // A node without a tag gets no tag suffix.
    EXPECT_EQ(namen.archivdatei(home), "/srv/QIBSave/qib_(home)_SingleUser");
    EXPECT_EQ(Archivbenennung(baum, "/x/", "Max Muster (alt)").archivdatei(anna),
              "/x/qib_(anna)_Max_Muster__alt_03.zip");
    EXPECT_EQ(namen.logdatei(), "/srv/QIBSave/log_SingleUser.txt");
}

TEST(Archivbenennung, OrdnerpfadUndArchivdateiWindows) {
    FolderTree baum(PathStyle::windows());
    FolderNode* briefe = baum.pfad_einfuegen("C:\\Daten\\Briefe");
    FolderNode* x = baum.pfad_einfuegen("\\\\srv\\freigabe\\x");
    FolderNode* standard = baum.standard_anlegen();
    const Archivbenennung namen(baum, "D:\\Sicherung\\QIBSave\\", "SingleUser");
    EXPECT_EQ(namen.ordnerpfad(briefe), "C:\\Daten\\Briefe");
    // A drive node's path is the drive without a backslash; in an archive name it becomes "C".
    EXPECT_EQ(namen.ordnerpfad(briefe->parent()->parent()), "C:");
    EXPECT_EQ(namen.ordnerpfad(x), "\\\\srv\\freigabe\\x");
    // A UNC server node keeps its two leading backslashes.
    EXPECT_EQ(namen.ordnerpfad(x->parent()->parent()), "\\\\srv");
    EXPECT_EQ(namen.ordnerpfad(standard), "");
    briefe->Daten.ArchiveTag.setText("03.zip");
    EXPECT_EQ(namen.archivdatei(briefe), "D:\\Sicherung\\QIBSave\\qib_(Briefe)_SingleUser03.zip");
    EXPECT_EQ(namen.archivdatei(briefe->parent()->parent()),
              "D:\\Sicherung\\QIBSave\\qib_(C)_SingleUser");
}

TEST(Archivbenennung, TagsAreUniqueWithinTheTree) {
    qibtest::TempOrdner ziel;
    FolderTree baum(PathStyle::posix());
    const Archivbenennung namen(baum, ziel.pfad(), "SingleUser");
    FolderNode* briefe1 = baum.pfad_einfuegen("/a/Briefe");
    FolderNode* briefe2 = baum.pfad_einfuegen("/b/Briefe");
    FolderNode* standard = baum.standard_anlegen();
    EXPECT_TRUE(namen.kennung_frei("00.zip"));
    // Each new tag must be set on a node before the next call; only then does the second call move
    // on to 01.zip.
    briefe1->Daten.ArchiveTag.setText(namen.neue_kennung());
    briefe2->Daten.ArchiveTag.setText(namen.neue_kennung());
    EXPECT_EQ(briefe1->Daten.ArchiveTag.text(), "00.zip");
    EXPECT_EQ(briefe2->Daten.ArchiveTag.text(), "01.zip");
    EXPECT_NE(namen.archivdatei(briefe1), namen.archivdatei(briefe2));
    // Every node counts, the default entry too; the comparison is exact.
    standard->Daten.ArchiveTag.setText("02.zip");
    EXPECT_FALSE(namen.kennung_frei("02.zip"));
    // Tags compare case-sensitively, so "02.ZIP" is still free.
    EXPECT_TRUE(namen.kennung_frei("02.ZIP"));
    // A leftover file in the target folder blocks its tag as well: with 00 to 02 in the tree and
    // 03 on disk, the next tag is 04.
    schreibe_datei_atomar(ziel.pfad() + "qib_SingleUser03.zip", "");
    EXPECT_EQ(namen.neue_kennung(), "04.zip");
}

TEST(Archivbenennung, NeueKennungPastLeftoverFiles) {
    qibtest::TempOrdner ziel;
    const FolderTree leer(PathStyle::posix());
    EXPECT_EQ(Archivbenennung(leer, ziel.pfad(), "SingleUser").neue_kennung(), "00.zip");

    // A leftover archive name without folder part blocks its tag for its configuration only.
    schreibe_datei_atomar(ziel.pfad() + "qib_SingleUser00.zip", "");
    EXPECT_EQ(Archivbenennung(leer, ziel.pfad(), "SingleUser").neue_kennung(), "01.zip");
    EXPECT_EQ(Archivbenennung(leer, ziel.pfad(), "Other").neue_kennung(), "00.zip");

    // The configuration name is made safe for the leftover check.
    schreibe_datei_atomar(ziel.pfad() + "qib_Max_M00.zip", "");
    // "Max M" becomes "Max_M", so the leftover qib_Max_M00.zip blocks 00.
    EXPECT_EQ(Archivbenennung(leer, ziel.pfad(), "Max M").neue_kennung(), "01.zip");

    // Ten tags in use: the eleventh is 010.zip, not 10.zip.
    FolderTree baum(PathStyle::posix());
    FolderNode* wurzel = baum.pfad_einfuegen("/");
    // Children hold 01 to 09, and the leftover qib_SingleUser00.zip still blocks 00, which makes
    // ten tags in use.
    for (int n = 1; n < 10; ++n)
        kind(baum, wurzel, "o" + QByteArray::number(n), "0" + QByteArray::number(n) + ".zip");
    EXPECT_EQ(Archivbenennung(baum, ziel.pfad(), "SingleUser").neue_kennung(), "010.zip");
}

TEST(Archivbenennung, ListingSkipsFoldersNotBackedUpButNotTheirChildren) {
    FolderTree baum(PathStyle::posix());
    FolderNode* daten = baum.pfad_einfuegen("/daten");
    // daten neither inherits nor is archived, so it is left out of the listing while its children
    // are still walked and indented one level deeper.
    daten->Daten.InheritSettings = 0;
    daten->Daten.NoArchive = 1;
    FolderNode* briefe = kind(baum, daten, "Briefe", "00.zip");
    briefe->Daten.InheritSettings = 0;
    kind(baum, briefe, "Alt", "01.zip"); // inherits from Briefe
    FolderNode* ohne = kind(baum, daten, "Temp");
    // Temp inherits NoArchive from daten, so it is not listed.
    ohne->Daten.InheritSettings = 1; // inherits NoArchive from daten
    kind(baum, ohne, "");            // no caption: never listed
    const Archivbenennung namen(baum, "/z/", "U");
    QList<QByteArray> liste;
    // Listed lines show "(caption)_", the configuration name and the tag, without the qib_ prefix
    // or a folder, and are indented by depth: Briefe sits two levels below "/".
    namen.baum_auflisten(baum.topLevel().front().get(), liste, 0, true);
    EXPECT_EQ(liste, (QList<QByteArray>{"|---/", "|   |   |---(Briefe)_U00.zip",
                                        "|   |   |   |---(Alt)_U01.zip"}));

    liste.clear();
    // baum_auflisten appends to liste, and Briefe's subtree adds two lines.
    namen.baum_auflisten(briefe, liste, 5, false);
    EXPECT_EQ(liste.size(), 2);
    // A null node adds nothing.
    namen.baum_auflisten(nullptr, liste, 0, true);
    EXPECT_EQ(liste.size(), 2);
}

TEST(Archivbenennung, LogOfALoadedTreeMatchesTheGoldenFile) {
    qibtest::TempOrdner ziel;
    FolderTree baum(PathStyle::posix());
    baum.standard_anlegen();
    FolderNode* anna = baum.pfad_einfuegen("/home/anna");
    FolderNode* home = anna->parent();
    baum.knotendaten_anlegen(home, true, false);
    home->Daten.ArchiveTag.setText("00.zip");
    anna->Daten.ArchiveTag.setText("01.zip");
    const Archivbenennung namen(baum, ziel.pfad(), "SingleUser");
    // A fixed time and the German locale make the log comparable byte for byte with the golden
    // file.
    namen.log_schreiben(QDateTime(QDate(2026, 12, 7), QTime(14, 5, 9)), QLocale("de_DE"));
    EXPECT_EQ(lies_datei(ziel.pfad() + "log_SingleUser.txt"),
              lies_datei(QIB_ARCHIVE_GOLDEN "/backup_log_SingleUser.txt"));
    // Writing the log into a target folder that does not exist throws std::system_error.
    EXPECT_THROW(Archivbenennung(baum, ziel.pfad() + "fehlt/", "x").log_schreiben(QDateTime()),
                 std::system_error);
}

} // namespace
