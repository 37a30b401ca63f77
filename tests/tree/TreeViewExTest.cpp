// Guards the settings file: the exact bytes of a tree holding only the default entry, that a
// saved tree loads back node for node and record for record, and that a damaged file neither
// crashes nor allocates without bound but counts as missing and is kept aside.
#include "tree/TreeViewEx.h"

#include "config/DateiZugriff.h"
#include "support/TempOrdner.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using namespace qib;

// Writes the value as four little-endian bytes, so int32(1) is 01 00 00 00 and int32(-1) is four
// FF bytes; every count, length, level, index and size in the expected streams below is built this
// way.
QByteArray int32(qint32 wert) {
    char bytes[4];
    qToLittleEndian(wert, bytes);
    return QByteArray(bytes, 4);
}

// The main window answers 100 for every node.
void mitDatengroesse(TTreeViewEx& persistenz) {
    persistenz.OnRequestDataSize = [](TTreeViewEx&, FolderNode*, int& size) { size = 100; };
}

// Saves through a fresh TTreeViewEx that has the 100-byte size handler, into an in-memory buffer,
// and returns exactly the bytes written.
QByteArray gespeichert(FolderTree& baum) {
    TTreeViewEx persistenz(baum);
    mitDatengroesse(persistenz);
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    persistenz.SaveTreeToStream(&puffer);
    return bytes;
}

// The bytes are taken by value because QBuffer needs a non-const QByteArray pointer; the result is
// LoadTreeFromStream's success flag.
bool laden(FolderTree& baum, QByteArray bytes) {
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::ReadOnly);
    return TTreeViewEx(baum).LoadTreeFromStream(&puffer);
}

// Caption, level, images and record of every node in tree order.
QList<QByteArray> beschreibung(const FolderTree& baum) {
    // The hex of the record is part of each line, so two trees compare equal only if every record
    // matches byte for byte, as well as every caption, level and index.
    QList<QByteArray> zeilen;
    baum.alle_knoten([&](FolderNode* n) {
        zeilen.append(n->Caption + "|" + QByteArray::number(n->level()) + "|" +
                      QByteArray::number(n->ImageIndex) + "/" + QByteArray::number(n->StateIndex) +
                      "/" + QByteArray::number(n->SelectedIndex) + "|" + n->Daten.bytes().toHex());
    });
    return zeilen;
}

TEST(TreeViewEx, TheDefaultEntryAloneIs153Bytes) {
    FolderTree baum;
    baum.standard_anlegen();
    // The expected record of the default entry: 100 bytes, all zero except the four set below.
    QByteArray record(100, '\0');
    record[1] = 1;
    record[2] = 1;
    record[3] = 1;
    record[83] = 10;
    // Fields in order: node count 1, caption length 21 and the caption, level 0, the three index
    // fields 2, -1 and 2, record size 100, the record, child count 0; 4+4+21+4+4+4+4+4+100+4 gives
    // 153.
    const QByteArray erwartet = int32(1) + int32(21) + "Standardeinstellungen" + int32(0) +
                                int32(2) + int32(-1) + int32(2) + int32(100) + record + int32(0);
    ASSERT_EQ(erwartet.size(), 153);
    EXPECT_EQ(gespeichert(baum), erwartet);
}

TEST(TreeViewEx, WithoutAHandlerNoDataIsStored) {
    FolderTree baum;
    baum.knoten_anhaengen(nullptr, "");
    // No OnRequestDataSize handler is set, so the size field is written as -1 and no record bytes
    // follow: eight fields in all, from the node count to the child count.
    TTreeViewEx persistenz(baum);
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    persistenz.SaveTreeToStream(&puffer);
    // Saving to a null device must neither crash nor add bytes to the result above.
    persistenz.SaveTreeToStream(nullptr);
    // An empty caption is its length 0 and no bytes.
    EXPECT_EQ(bytes, int32(1) + int32(0) + int32(0) + int32(0) + int32(-1) + int32(0) + int32(-1) +
                         int32(0));
}

// A Windows-style tree with a drive, nested path-only folders, a network root, a caption that
// is not UTF-8 and the default entry, with tags and rule references in the records.
void beispielbaum(FolderTree& baum) {
    baum.standard_anlegen();
    // The records get tag text and a rule reference, so the round trip covers record fields that
    // are not zero.
    FolderNode* projekte = baum.pfad_einfuegen("C:\\Daten\\Projekte");
    projekte->Daten.ArchiveTag.setText("03.zip");
    projekte->Daten.ArchiveOnly.setText("{6F1C2A3B-0D4E-4F5A-8B9C-0A1B2C3D4E5F}");
    baum.knoten_anhaengen(projekte, "Alt");
    baum.pfad_einfuegen("\\\\srv\\freigabe\\x");
    FolderNode* fremd = baum.pfad_einfuegen("C:\\Daten\\M\xfcller");
    fremd->Daten.Compression = 7;
    // Each node takes its image indices from knotenbilder, except nodes with the default caption,
    // which get 2 for both, the value the default-entry bytes show.
    baum.alle_knoten([&](FolderNode* n) {
        const Knotenbilder b = baum.knotenbilder(n);
        n->ImageIndex = n->hat_standard_caption() ? 2 : b.Normal;
        n->SelectedIndex = n->hat_standard_caption() ? 2 : b.Ausgewaehlt;
    });
}

TEST(TreeViewEx, ASavedTreeLoadsBackTheSame) {
    FolderTree baum(PathStyle::windows());
    beispielbaum(baum);
    ASSERT_EQ(baum.topLevelCount(), 3);
    const QByteArray bytes = gespeichert(baum);

    FolderTree geladen(PathStyle::windows());
    // A placeholder the load must remove, since the loaded tree is compared whole against the
    // original.
    geladen.knoten_anhaengen(nullptr, "wird ersetzt");
    ASSERT_TRUE(laden(geladen, bytes));
    EXPECT_EQ(beschreibung(geladen), beschreibung(baum));
    // Saving the loaded tree again gives the same bytes, so a round trip neither loses nor
    // reorders anything, the non-UTF-8 caption included.
    EXPECT_EQ(gespeichert(geladen), bytes);
    // After loading, the network root is the first top-level node and keeps its PathOnly flag.
    EXPECT_EQ(geladen.topLevel()[0]->Caption, "\\\\srv\\");
    EXPECT_TRUE(geladen.topLevel()[0]->Daten.PathOnly);
}

TEST(TreeViewEx, LoadingFollowsTheChildCountsAndOnlyTheSignOfTheLevel) {
    QByteArray record(100, '\0');
    // Builds one node block: caption length and caption, level, index fields 3, -1 and 4, record
    // size 100, a zero record, and the child count that tells the loader how many following blocks
    // belong under this node.
    auto block = [&](const QByteArray& caption, qint32 level, qint32 kinder) {
        return int32(qint32(caption.size())) + caption + int32(level) + int32(3) + int32(-1) +
               int32(4) + int32(100) + record + int32(kinder);
    };
    // "b" claims level 0 inside "a": it becomes a top-level node after "a".
    const QByteArray bytes = int32(1) + block("a", 0, 2) + block("b", 0, 0) + block("c", 7, 0);
    FolderTree baum;
    QList<QByteArray> geladen;
    TTreeViewEx persistenz(baum);
    persistenz.OnNodeLoaded = [&](TTreeViewEx&, FolderNode* n) { geladen.append(n->Caption); };
    QByteArray kopie = bytes;
    QBuffer puffer(&kopie);
    puffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(persistenz.LoadTreeFromStream(&puffer));
    // OnNodeLoaded fires once per block in file order, "b" included although it ends up outside
    // "a".
    EXPECT_EQ(geladen, (QList<QByteArray>{"a", "b", "c"}));
    ASSERT_EQ(baum.topLevelCount(), 2);
    EXPECT_EQ(baum.topLevel()[1]->Caption, "b");
    // "c" with level 7 becomes the single child of "a", not a node seven levels deep: a positive
    // level only marks a child.
    ASSERT_EQ(baum.topLevel()[0]->childCount(), 1);
    EXPECT_EQ(baum.topLevel()[0]->child(0)->Caption, "c");
}

TEST(TreeViewEx, EveryCutOrDamagedByteIsRefusedWithoutHarm) {
    FolderTree baum(PathStyle::windows());
    beispielbaum(baum);
    const QByteArray bytes = gespeichert(baum);
    const QList<QByteArray> vorher = beschreibung(baum);
    // Every proper prefix of a valid stream, the empty one included, must be refused; all of these
    // loads go into the same tree.
    for (qsizetype n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(laden(baum, bytes.left(n))) << "cut at " << n;
    // A refused load leaves the tree exactly as it was, even after all those attempts.
    EXPECT_EQ(beschreibung(baum), vorher);

    // Each 32-bit field replaced by huge or negative values: refused or loaded, never a crash
    // or an allocation of gigabytes (which would end this test).
    for (qsizetype n = 0; n + 4 <= bytes.size(); ++n)
        for (qint32 wert : {qint32(0x7fffffff), qint32(-2), qint32(0x10000)}) {
            // The replaced window starts at every byte offset, not only at multiples of four, so
            // fields are damaged across their borders too; the result of each load is not checked.
            QByteArray kaputt = bytes;
            kaputt.replace(n, 4, int32(wert));
            FolderTree ziel(PathStyle::windows());
            laden(ziel, kaputt);
        }
}

TEST(TreeViewEx, DeepNestingFromADamagedFileIsRefused) {
    QByteArray bytes = int32(1);
    // 100000 blocks with level 1 and one child each, except the last, so every block nests inside
    // the one before; loading that depth must fail.
    const int tiefe = 100000;
    for (int i = 0; i < tiefe; ++i)
        bytes += int32(0) + int32(1) + int32(0) + int32(-1) + int32(0) + int32(-1) +
                 int32(i + 1 < tiefe ? 1 : 0);
    FolderTree baum;
    EXPECT_FALSE(laden(baum, bytes));
}

// Each test gets its own temporary folder; dir must stay declared before datei, since datei is
// built from dir.pfad() in declaration order.
class TreeViewExDatei : public ::testing::Test {
protected:
    qibtest::TempOrdner dir;
    QByteArray datei = dir.pfad() + "einstellungen_SingleUser.dat";
};

TEST_F(TreeViewExDatei, SaveAndLoadAFile) {
    FolderTree baum(PathStyle::windows());
    beispielbaum(baum);
    TTreeViewEx persistenz(baum);
    mitDatengroesse(persistenz);
    persistenz.SaveTreeToFile(datei);
    // The file holds exactly the bytes SaveTreeToStream writes, and afterward the folder holds
    // that one file and nothing else.
    EXPECT_EQ(lies_datei(datei), gespeichert(baum));
    EXPECT_EQ(dir.eintraege(), QList<QByteArray>{"einstellungen_SingleUser.dat"});

    FolderTree geladen(PathStyle::windows());
    EXPECT_TRUE(TTreeViewEx(geladen).LoadTreeFromFile(datei));
    EXPECT_EQ(beschreibung(geladen), beschreibung(baum));
}

TEST_F(TreeViewExDatei, AMissingFileLeavesTheTreeUntouched) {
    FolderTree baum;
    baum.standard_anlegen();
    TTreeViewEx persistenz(baum);
    // A file that does not exist fails the load but sets nothing aside and keeps the default
    // entry.
    EXPECT_FALSE(persistenz.LoadTreeFromFile(datei));
    EXPECT_TRUE(persistenz.beiseitegelegt().isEmpty());
    EXPECT_EQ(baum.topLevelCount(), 1);
}

TEST_F(TreeViewExDatei, ADamagedFileIsSetAside) {
    FolderTree baum;
    baum.standard_anlegen();
    // 60 bytes end inside the default entry's 100-byte record, so the load must fail.
    const QByteArray kaputt = gespeichert(baum).left(60);
    schreibe_datei_atomar(datei, kaputt);
    TTreeViewEx persistenz(baum);
    EXPECT_FALSE(persistenz.LoadTreeFromFile(datei));
    // The damaged file is renamed with ".defekt" appended, so the original name is gone while its
    // bytes are kept unchanged.
    EXPECT_EQ(persistenz.beiseitegelegt(), datei + ".defekt");
    EXPECT_FALSE(datei_existiert(datei));
    EXPECT_EQ(lies_datei(datei + ".defekt"), kaputt);
    EXPECT_EQ(baum.topLevelCount(), 1);
}

TEST_F(TreeViewExDatei, AnEmptyTreeIsTheCountZero) {
    FolderTree baum;
    // An empty tree saves as the node count 0 alone, four zero bytes.
    TTreeViewEx(baum).SaveTreeToFile(datei);
    EXPECT_EQ(lies_datei(datei), int32(0));
    baum.standard_anlegen();
    // Loading that count succeeds and clears the default entry added just before, unlike a missing
    // or damaged file, which leaves the tree as it is.
    EXPECT_TRUE(TTreeViewEx(baum).LoadTreeFromFile(datei));
    EXPECT_TRUE(baum.isEmpty());
}

} // namespace
