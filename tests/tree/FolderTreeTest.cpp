// Guards the folder tree's rules: where pfad_einfuegen puts a path in both path styles, which
// record applies to a node (inheritance chains), whether a node's own NewFolder choice counts,
// the node images, sorting and the subtree commands.
#include "tree/FolderTree.h"
#include "platform/Dateisystem.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using qib::FolderNode;
using qib::FolderTree;
using qib::Knotenbilder;
using qib::PathStyle;

// A Windows-style disk given as the list of its folders.
class FakeDisk final : public qib::Dateisystem {
public:
    explicit FakeDisk(QList<QByteArray> ordner) : ordner_(std::move(ordner)) {}
    // Reports only direct children: for "C:\\Daten" the prefix becomes "C:\\Daten\\", and
    // "C:\\Daten\\Projekte\\Alpha" is skipped because its rest "Projekte\\Alpha" still holds a
    // backslash. Every entry carries the same two flags.
    void eintraege_lesen(
        const QByteArray& ordner,
        const std::function<void(const qib::Verzeichniseintrag&)>& je_eintrag) const override {
        // A folder already ending in a backslash, such as "C:\\", does not get a second one.
        const QByteArray praefix = ordner.endsWith('\\') ? ordner : ordner + '\\';
        for (const QByteArray& pfad : ordner_)
            if (pfad.startsWith(praefix) && pfad.size() > praefix.size() &&
                !pfad.mid(praefix.size()).contains('\\'))
                je_eintrag({pfad.mid(praefix.size()), true, false});
    }
    // Exact, case-sensitive match on the listed paths; no file exists on this disk.
    bool ordner_existiert(const QByteArray& pfad) const override { return ordner_.contains(pfad); }
    bool datei_existiert(const QByteArray&) const override { return false; }

private:
    QList<QByteArray> ordner_;
};

// The tree as indented lines "caption [flags]" so that a whole tree is compared at once.
// Flags: P path-only, N NewFolder, I InheritSettings, X NoArchive, D IsDefault.
QStringList beschreibung(const FolderTree& baum) {
    // One line per node in the order alle_knoten walks it, indented two spaces per level; a
    // level-2 node with NewFolder and InheritSettings reads "    Projekte [NI]".
    QStringList zeilen;
    baum.alle_knoten([&](FolderNode* k) {
        QString flags;
        if (k->Daten.PathOnly)
            flags += 'P';
        if (k->Daten.NewFolder)
            flags += 'N';
        if (k->Daten.InheritSettings)
            flags += 'I';
        if (k->Daten.NoArchive)
            flags += 'X';
        if (k->Daten.IsDefault)
            flags += 'D';
        zeilen << QString(k->level() * 2, ' ') + QString::fromUtf8(k->Caption) + " [" + flags + "]";
    });
    return zeilen;
}

// The first node in walk order with exactly that caption, or null; the !gefunden test keeps the
// first when several share a caption.
FolderNode* finde(const FolderTree& baum, const QByteArray& caption) {
    FolderNode* gefunden = nullptr;
    baum.alle_knoten([&](FolderNode* k) {
        if (!gefunden && k->Caption == caption)
            gefunden = k;
    });
    return gefunden;
}

class WindowsTree : public ::testing::Test {
protected:
    FakeDisk disk{{"C:\\Daten", "C:\\Daten\\Projekte", "C:\\Daten\\Projekte\\Alpha",
                   "C:\\Daten\\Projekte\\Alpha\\Bilder", "C:\\Daten\\Projekte\\Beta"}};
    FolderTree baum{PathStyle::windows(), &disk};
    void SetUp() override { baum.standard_anlegen(); }
    // Inserts the path and then scans the disk below it, as adding a folder does.
    FolderNode* hinzufuegen(const QByteArray& pfad) {
        FolderNode* knoten = baum.pfad_einfuegen(pfad);
        baum.unterordner_einlesen(pfad, knoten);
        return knoten;
    }
};

// The default entry is row 0 right after standard_anlegen; its 100 record bytes are compared
// whole, so a change to any default value or field position shows up here.
TEST_F(WindowsTree, DefaultEntryIsCreatedFirstWithItsRecord) {
    FolderNode* standard = baum.standard_eintrag();
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->Caption, "Standardeinstellungen");
    EXPECT_EQ(standard->row(), 0);
    EXPECT_EQ(standard->Daten.Compression, 10);
    EXPECT_EQ((Knotenbilder{standard->ImageIndex, standard->SelectedIndex}), (Knotenbilder{2, 2}));
    QByteArray erwartet(100, 0);
    erwartet[1] = 1;
    erwartet[2] = 1;
    erwartet[3] = 1;
    erwartet[83] = 10;
    EXPECT_EQ(standard->Daten.bytes(), erwartet);
}

TEST_F(WindowsTree, AddingANestedFolderBuildsPathOnlyAncestorsAndScansSubfolders) {
    FolderNode* projekte = hinzufuegen("C:\\Daten\\Projekte");
    EXPECT_EQ(projekte->Caption, "Projekte");
    EXPECT_EQ(beschreibung(baum),
              (QStringList{"C:\\ [PX]", "  Daten [PX]", "    Projekte [NI]", "      Alpha [I]",
                           "        Bilder [I]", "      Beta [I]", "Standardeinstellungen [NID]"}));
    // Path-only root 3/4, a folder picking up new subfolders 5/6; Alpha shows the plain 0/1
    // because its parent already picks up new subfolders.
    EXPECT_EQ(baum.knotenbilder(finde(baum, "C:\\")), (Knotenbilder{3, 4}));
    EXPECT_EQ(baum.knotenbilder(projekte), (Knotenbilder{5, 6}));
    // Below a folder that picks up new subfolders, a subfolder's own choice is void.
    EXPECT_EQ(baum.knotenbilder(finde(baum, "Alpha")), (Knotenbilder{0, 1}));
}

// Inserting an existing path-only node makes it a normal folder with NewFolder, while descendants
// keep their own settings (Compression 3, not inheriting).
TEST_F(WindowsTree, AddingAPathOnlyFolderLaterMakesItNormalAndKeepsItsChildren) {
    hinzufuegen("C:\\Daten\\Projekte");
    FolderNode* projekte = finde(baum, "Projekte");
    projekte->Daten.InheritSettings = 0;
    projekte->Daten.Compression = 3;
    FolderNode* daten = baum.pfad_einfuegen("C:\\Daten");
    EXPECT_FALSE(daten->Daten.PathOnly);
    EXPECT_TRUE(daten->Daten.NewFolder);
    EXPECT_EQ(projekte->Daten.Compression, 3);
    EXPECT_FALSE(projekte->Daten.InheritSettings);
}

// "D:" gets a separator appended and becomes a normal top-level folder; inserting "D:\\" returns
// the same node, adds no third top-level entry and resets its flags to inherit and archive.
TEST_F(WindowsTree, BareDriveBecomesANormalRootAndAddingItAgainResetsIt) {
    FolderNode* d = baum.pfad_einfuegen("D:");
    EXPECT_EQ(d->Caption, "D:\\");
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_FALSE(d->Daten.PathOnly);
    EXPECT_TRUE(d->Daten.NewFolder);
    d->Daten.InheritSettings = 0;
    d->Daten.NoArchive = 1;
    EXPECT_EQ(baum.pfad_einfuegen("D:\\"), d);
    EXPECT_EQ(baum.topLevelCount(), 2);
    EXPECT_TRUE(d->Daten.InheritSettings);
    EXPECT_FALSE(d->Daten.NoArchive);
}

// The server "\\\\srv\\" becomes the path-only root, the share a path-only child and only x a
// normal folder.
TEST_F(WindowsTree, NetworkPathGetsAPathOnlyServerRoot) {
    FolderNode* x = baum.pfad_einfuegen("\\\\srv\\freigabe\\x");
    EXPECT_EQ(beschreibung(baum), (QStringList{"\\\\srv\\ [PX]", "  freigabe [PX]", "    x [NI]",
                                               "Standardeinstellungen [NID]"}));
    EXPECT_EQ(x->parent()->parent()->Caption, "\\\\srv\\");
}

// "c:\\daten" finds the existing node; its caption keeps the case it was first inserted with, and
// no second drive root appears.
TEST_F(WindowsTree, NamesMatchIgnoringCaseAndKeepTheirCaption) {
    hinzufuegen("C:\\Daten\\Projekte");
    FolderNode* daten = baum.pfad_einfuegen("c:\\daten");
    EXPECT_EQ(daten, finde(baum, "Daten"));
    EXPECT_EQ(daten->Caption, "Daten");
    EXPECT_EQ(baum.topLevelCount(), 2);
}

// Under the POSIX style, names differing only in case are separate folders.
TEST(PosixTree, NamesMatchExactlySoDatenAndDatenLowerAreTwoFolders) {
    FolderTree baum(PathStyle::posix());
    baum.standard_anlegen();
    FolderNode* gross = baum.pfad_einfuegen("/srv/Daten");
    FolderNode* klein = baum.pfad_einfuegen("/srv/daten");
    EXPECT_NE(gross, klein);
    EXPECT_EQ(beschreibung(baum), (QStringList{"/ [PX]", "  srv [PX]", "    Daten [NI]",
                                               "    daten [NI]", "Standardeinstellungen [NID]"}));
    EXPECT_EQ(baum.pfad_einfuegen("/srv/Daten/"), gross)
        << "a trailing separator names the same folder";
}

// The root "/" alone becomes a normal folder captioned "/".
TEST(PosixTree, ChoosingTheRootMakesItANormalFolder) {
    FolderTree baum(PathStyle::posix());
    baum.standard_anlegen();
    FolderNode* wurzel = baum.pfad_einfuegen("/");
    EXPECT_EQ(wurzel->Caption, "/");
    EXPECT_FALSE(wurzel->Daten.PathOnly);
}

// Inheritance: each case is a chain from the top-level node down to the node asked about.
struct Kette {
    const char* name;
    // per level: 'P' path-only, 'I' inherits, 'O' own settings; the last one is asked about
    const char* glieder;
    // Index into the chain, e.g. 2 for "POOI", or -1 for the default entry.
    int erwarteteQuelle; // level whose record applies, -1: the default entry
};

class Vererbung : public ::testing::TestWithParam<Kette> {};

// Each letter appends one level captioned letter plus index ("POI" builds P0, O1, I2), with
// Compression set to the index. "PIPI": I3's parent P2 is path-only, so the chain ends and the
// default entry applies; "POOI": I3 stops at O2.
TEST_P(Vererbung, ResolvesToTheNearestAncestorThatDoesNotInherit) {
    FolderTree baum(PathStyle::windows());
    baum.standard_anlegen();
    FolderNode* knoten = nullptr;
    std::vector<FolderNode*> kette;
    for (const char* g = GetParam().glieder; *g; ++g) {
        knoten =
            baum.knoten_anhaengen(knoten, QByteArray(1, *g) + QByteArray::number(kette.size()));
        // The second argument is false only for 'P', the path-only levels.
        baum.knotendaten_anlegen(knoten, *g != 'P', false);
        knoten->Daten.InheritSettings = *g == 'I';
        knoten->Daten.Compression = quint8(kette.size());
        kette.push_back(knoten);
    }
    const qib::TFolderSettings& e = baum.wirksame_einstellungen(knoten);
    const FolderNode* quelle = GetParam().erwarteteQuelle < 0
                                   ? baum.standard_eintrag()
                                   : kette[std::size_t(GetParam().erwarteteQuelle)];
    // Compared by address, so the very record is meant, not an equal copy.
    EXPECT_EQ(&e, &quelle->Daten);
}

INSTANTIATE_TEST_SUITE_P(Ketten, Vererbung,
                         ::testing::Values(Kette{"OwnSettings", "PO", 1},
                                           Kette{"InheritsFromParent", "POI", 1},
                                           Kette{"InheritsThroughSeveral", "POII", 1},
                                           Kette{"NearestNonInheritingWins", "POOI", 2},
                                           Kette{"ChainEndsAtPathOnlyNode", "PIPI", -1},
                                           Kette{"ChainEndsAtTheTop", "III", -1},
                                           Kette{"PathOnlyNodeReturnsItself", "PP", 1}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// The default entry inherits, yet resolves to itself rather than searching further.
TEST(Vererbung, DefaultEntryAlwaysAppliesToItselfEvenWhenItInherits) {
    FolderTree baum(PathStyle::posix());
    FolderNode* standard = baum.standard_anlegen();
    EXPECT_TRUE(standard->Daten.InheritSettings);
    EXPECT_EQ(&baum.wirksame_einstellungen(standard), &standard->Daten);
}

// Without standard_anlegen an inheriting folder still resolves to defaults, Compression 10 and not
// path-only.
TEST(Vererbung, WithoutADefaultEntryInheritingFoldersGetBuiltInDefaults) {
    FolderTree baum(PathStyle::posix());
    FolderNode* knoten = baum.pfad_einfuegen("/a");
    EXPECT_EQ(baum.wirksame_einstellungen(knoten).Compression, 10);
    EXPECT_FALSE(baum.wirksame_einstellungen(knoten).PathOnly);
}

// a, b and c are normal folders below the path-only root, each inserted with NewFolder; c's own
// choice is void while a or b picks up new subfolders.
TEST(NeueOrdnerWirksam, VoidWhenAnAncestorAboveUpToThePathOnlyNodePicksUpNewFolders) {
    FolderTree baum(PathStyle::posix());
    baum.standard_anlegen();
    FolderNode* a = baum.pfad_einfuegen("/a");
    FolderNode* b = baum.pfad_einfuegen("/a/b");
    FolderNode* c = baum.pfad_einfuegen("/a/b/c");
    for (FolderNode* k : {a, b, c})
        k->Daten.InheritSettings = 0;
    EXPECT_TRUE(baum.neue_ordner_wirksam(a)) << "its parent is the path-only root";
    EXPECT_FALSE(baum.neue_ordner_wirksam(c));
    a->Daten.NewFolder = 0;
    b->Daten.NewFolder = 0;
    EXPECT_TRUE(baum.neue_ordner_wirksam(c));
    // Counting NewFolder gives 5/6, with NoArchive 7/8; once b picks up new subfolders again c
    // falls back to 0/1.
    EXPECT_EQ(baum.knotenbilder(c), (Knotenbilder{5, 6}));
    c->Daten.NoArchive = 1;
    EXPECT_EQ(baum.knotenbilder(c), (Knotenbilder{7, 8}));
    b->Daten.NewFolder = 1;
    c->Daten.NoArchive = 0;
    EXPECT_FALSE(baum.neue_ordner_wirksam(c));
    EXPECT_EQ(baum.knotenbilder(c), (Knotenbilder{0, 1}));
}

// Each level sorts ignoring case, and "Ä" lands between "a" and "b", which plain UTF-8 byte order
// would put after "C"; the default entry ends last despite its name.
TEST(Sortieren, EveryLevelAlphabeticalIgnoringCaseDefaultEntryLast) {
    FolderTree baum(PathStyle::posix());
    baum.standard_anlegen();
    for (const char* pfad : {"/z/b", "/z/Ä", "/z/a", "/z/C"})
        baum.pfad_einfuegen(pfad);
    baum.knoten_anhaengen(nullptr, "beta");
    baum.knoten_anhaengen(nullptr, "Alpha");
    baum.baum_sortieren();
    QStringList captions;
    baum.alle_knoten([&](FolderNode* k) { captions << QString::fromUtf8(k->Caption); });
    EXPECT_EQ(captions, (QStringList{"/", "z", "a", "Ä", "b", "C", "Alpha", "beta",
                                     "Standardeinstellungen"}));
    // After sorting, each top-level node's row() equals its index.
    for (const auto& k : baum.topLevel())
        EXPECT_EQ(baum.topLevel()[std::size_t(k->row())].get(), k.get());
}

// a gets its own settings yet stays archived; the path-only node p keeps its record byte for byte,
// while tief below it is set not to archive.
TEST(Unterbaum, NichtSichernLeavesPathOnlyDescendantsAlone) {
    FolderTree baum(PathStyle::posix());
    baum.standard_anlegen();
    FolderNode* a = baum.pfad_einfuegen("/a");
    FolderNode* pfadKnoten = baum.knoten_anhaengen(a, "p");
    baum.knotendaten_anlegen(pfadKnoten, false, false);
    FolderNode* tief = baum.knoten_anhaengen(pfadKnoten, "tief");
    baum.knotendaten_anlegen(tief, true, false);
    const QByteArray vorher = pfadKnoten->Daten.bytes();

    baum.alle_unterordner_nicht_sichern(a);
    EXPECT_FALSE(a->Daten.InheritSettings);
    EXPECT_FALSE(a->Daten.NoArchive);
    EXPECT_EQ(pfadKnoten->Daten.bytes(), vorher);
    EXPECT_FALSE(tief->Daten.InheritSettings);
    EXPECT_TRUE(tief->Daten.NoArchive);

    // Making the subtree inherit again reaches tief through p, still leaving p's record unchanged.
    baum.alle_unterordner_erben(a);
    EXPECT_TRUE(tief->Daten.InheritSettings);
    EXPECT_EQ(pfadKnoten->Daten.bytes(), vorher);
}

// Removing the first top-level node shifts "c" to row 1, and naechstes_geschwister then follows
// rows, returning null after the last. ersetzen installs detached nodes with their children, and
// they carry no flags.
TEST(Struktur, RemovingANodeRenumbersItsSiblingsAndReplacingLoadsDetachedNodes) {
    FolderTree baum(PathStyle::posix());
    for (const char* c : {"a", "b", "c"})
        baum.knoten_anhaengen(nullptr, c);
    baum.knoten_entfernen(baum.topLevel()[0].get());
    ASSERT_EQ(baum.topLevelCount(), 2);
    EXPECT_EQ(baum.topLevel()[1]->Caption, "c");
    EXPECT_EQ(baum.topLevel()[1]->row(), 1);
    EXPECT_EQ(baum.naechstes_geschwister(baum.topLevel()[0].get()), baum.topLevel()[1].get());
    EXPECT_EQ(baum.naechstes_geschwister(baum.topLevel()[1].get()), nullptr);

    std::vector<std::unique_ptr<FolderNode>> neu;
    neu.push_back(std::make_unique<FolderNode>("x"));
    neu[0]->kind_anhaengen(std::make_unique<FolderNode>("y"));
    baum.ersetzen(std::move(neu));
    EXPECT_EQ(beschreibung(baum), (QStringList{"x []", "  y []"}));
}

// The tag keeps only the first 15 of 19 characters; a length byte claiming 200 loads as 38
// characters, yet saving writes the original bytes back unchanged.
TEST(Record, ShortStringsKeepTheirLimitAndDamagedLengthsAreClamped) {
    qib::TFolderSettings r = qib::TFolderSettings::leer();
    r.ArchiveTag.setText("0123456789abcdefXYZ");
    EXPECT_EQ(r.ArchiveTag.text(), "0123456789abcde");
    QByteArray bytes = r.bytes();
    bytes[5] = char(200); // ArchiveOnly claims 200 characters
    EXPECT_EQ(qib::TFolderSettings::ausBytes(bytes).ArchiveOnly.text().size(), 38);
    EXPECT_EQ(qib::TFolderSettings::ausBytes(bytes).bytes(), bytes)
        << "loaded bytes save back unchanged";
}

} // namespace
