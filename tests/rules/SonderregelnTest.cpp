// Guards the rule list (order, identity, the limit of 50), the editor's input checks, and the
// expansion of a rule into the file specifications that a backup run hands to the zip engine.
#include "rules/Sonderregeln.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using qib::TSonderregelListe;

TEST(Sonderregeln, AddEditDeleteKeepOrderAndIdentity) {
    TSonderregelListe liste;
    ASSERT_TRUE(liste.hinzufuegen("eins", "*.1"));
    ASSERT_TRUE(liste.hinzufuegen("zwei", "*.2"));
    ASSERT_TRUE(liste.hinzufuegen("drei", "*.3"));
    const QRegularExpression guidForm(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(guidForm.match(QString::fromLatin1(liste[i].Guid)).hasMatch());
    EXPECT_NE(liste[0].Guid, liste[1].Guid);

    const QByteArray dritte = liste[2].Guid;
    liste.bearbeiten(2, " Drei ", "*.3;*.33");
    EXPECT_EQ(liste[2].Guid, dritte);
    liste.loeschen(1);
    ASSERT_EQ(liste.anzahl(), 2);
    EXPECT_EQ(liste[0].Name, "eins");
    EXPECT_EQ(liste[1].Name, " Drei ");
    EXPECT_EQ(liste.regel_index(dritte), 1);
    EXPECT_EQ(liste.regel_index(""), -1);
    EXPECT_EQ(liste.regel_index(dritte.toLower()), -1); // exact comparison
}

TEST(Sonderregeln, TheLastOfSeveralEqualGuidsWins) {
    TSonderregelListe liste;
    liste.anhaengen({"a", "{G}", "*.a"});
    liste.anhaengen({"b", "{G}", "*.b"});
    EXPECT_EQ(liste.regel_index("{G}"), 1);
}

TEST(Sonderregeln, TheFiftyFirstRuleIsRefused) {
    TSonderregelListe liste;
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(liste.hinzufuegen("r" + QByteArray::number(i), "*.x"));
    EXPECT_FALSE(liste.hinzufuegen("r50", "*.x"));
    EXPECT_EQ(liste.anzahl(), 50);
    EXPECT_EQ(liste[49].Name, "r49");
}

TEST(Sonderregeln, EditorInputChecks) {
    TSonderregelListe liste;
    liste.hinzufuegen("BAK", "*.bak");
    liste.hinzufuegen("\xc3\x84rger", "*.x"); // Ärger
    const QByteArray beide = "Bitte füllen Sie beide Eingabefelder aus.";
    const QByteArray doppelt = "Der Regelname existiert bereits. Bitte wählen Sie einen anderen.";
    const QByteArray umbruch = "Der Name und die Regel dürfen keinen Zeilenumbruch enthalten. "
                               "Bitte geben Sie jedes Muster durch Semikolon getrennt in einer "
                               "Zeile ein.";
    struct {
        const char *name, *regel;
        bool bearbeiten;
        std::optional<QByteArray> hinweis;
    } const faelle[] = {
        {"neu", "*.tmp ;", false, std::nullopt}, // stored untrimmed, accepted
        {"neu", "   ", false, beide},            // patterns only blanks
        {" \t ", "*.x", false, beide},           // name only blanks
        {"bak", "*.x", false, doppelt},          // case ignored
        {"\xc3\xa4rger", "*.x", false, doppelt}, // umlauts ignore case too
        {" BAK", "*.x", false, std::nullopt},    // blanks take part
        {"BAK", "*.x", true, std::nullopt},      // no name check while editing
        {"", "", true, beide},
        {"neu", " ; ;", false, beide},           // pieces, but none names a file
        {"neu", "*.doc\n*.xls", false, umbruch}, // a pasted list
        {"neu", "*.doc\r", false, umbruch},
        {"neu\r\n", "*.x", false, umbruch},
        {"BAK\n", "*.x", true, umbruch}, // also while editing
    };
    for (const auto& f : faelle)
        EXPECT_EQ(qib::pruefe_regel_eingabe(liste, f.name, f.regel, f.bearbeiten), f.hinweis)
            << f.name << "|" << f.regel;
}

TEST(Sonderregeln, RegelInMasken) {
    struct {
        const char* muster;
        QList<QByteArray> erwartet;
    } const faelle[] = {
        // An empty piece is no pattern: never the folder itself, which would take every file.
        {";*.a;;*.b;", {"/d/X/*.a", "/d/X/*.b"}},
        {"*.doc;*.xls", {"/d/X/*.doc", "/d/X/*.xls"}},
        // Blanks around a piece are typing.
        {"*.doc; *.xls", {"/d/X/*.doc", "/d/X/*.xls"}},
        {"*.tmp ;", {"/d/X/*.tmp"}},
        {" \t*.a b \t", {"/d/X/*.a b"}},
        {";", {}},
        {" ; ;", {}},
        {"", {}},
    };
    for (const auto& f : faelle) {
        QList<QByteArray> ziel{"schon da"};
        qib::regel_in_masken(';', f.muster, ziel, "/d/X/");
        EXPECT_EQ(ziel, QList<QByteArray>{"schon da"} + f.erwartet) << f.muster;
    }
}

TEST(Sonderregeln, MasksOfABackupRun) {
    TSonderregelListe liste;
    liste.hinzufuegen("Office", "*.doc;*.xls");
    const QByteArray guid = liste[0].Guid;
    const QByteArray weg = "{00000000-0000-0000-0000-000000000000}";
    EXPECT_EQ(qib::einschluss_masken(liste, guid, "/d/"),
              (QList<QByteArray>{"/d/*.doc", "/d/*.xls"}));
    EXPECT_EQ(qib::einschluss_masken(liste, "", "/d/"), QList<QByteArray>{"/d/*.*"});
    EXPECT_EQ(qib::einschluss_masken(liste, weg, "/d/"), QList<QByteArray>{"/d/*.*"});
    EXPECT_EQ(qib::ausschluss_masken(liste, guid, "/d/"),
              (QList<QByteArray>{"/d/*.doc", "/d/*.xls"}));
    EXPECT_EQ(qib::ausschluss_masken(liste, "", "/d/"), QList<QByteArray>{});
    EXPECT_EQ(qib::ausschluss_masken(liste, weg, "/d/"), QList<QByteArray>{});

    // A leading semicolon in an exclusion once excluded the whole folder.
    liste.hinzufuegen("Weg", ";*.tmp");
    EXPECT_EQ(qib::ausschluss_masken(liste, liste[1].Guid, "/d/"), QList<QByteArray>{"/d/*.tmp"});
}

} // namespace

namespace {

TEST(Sonderregeln, ReferencesOfAFolderRecord) {
    qib::TSonderregelListe liste;
    liste.hinzufuegen("a", "*.a");
    liste.hinzufuegen("b", "*.b");
    liste.hinzufuegen("c", "*.c");
    qib::TFolderSettings record = qib::TFolderSettings::leer();
    record.ArchiveOnly.setText(liste[2].Guid);
    record.ArchiveExclude.setText(liste[0].Guid);
    EXPECT_EQ(qib::regel_index(liste, record, true), 2);
    EXPECT_EQ(qib::regel_index(liste, record, false), 0);
    EXPECT_EQ(qib::einschluss_masken(liste, record, "/d/"), QList<QByteArray>{"/d/*.c"});
    EXPECT_EQ(qib::ausschluss_masken(liste, record, "/d/"), QList<QByteArray>{"/d/*.a"});

    // Deleting the second rule: the third is still found by its Guid.
    liste.loeschen(1);
    qib::HinweisListe hinweise;
    qib::Regelverweise verweise = qib::pruefe_regelverweise(liste, record, hinweise);
    EXPECT_EQ(verweise.ArchiveOnly, 1);
    EXPECT_EQ(verweise.ArchiveExclude, 0);
    EXPECT_TRUE(hinweise.offen().isEmpty());

    // Deleting the referred rules: the references are dropped with their notices.
    liste.loeschen(1);
    liste.loeschen(0);
    verweise = qib::pruefe_regelverweise(liste, record, hinweise);
    EXPECT_EQ(verweise.ArchiveOnly, -1);
    EXPECT_EQ(verweise.ArchiveExclude, -1);
    EXPECT_TRUE(record.ArchiveOnly.isEmpty());
    EXPECT_TRUE(record.ArchiveExclude.isEmpty());
    ASSERT_EQ(hinweise.offen().size(), 2);
    EXPECT_TRUE(hinweise.offen()[0].Text.startsWith("Der Verweis von 'Es sollen nur"));
    EXPECT_TRUE(hinweise.offen()[1].Text.startsWith("Der Verweis von 'Diese Dateien"));
    EXPECT_EQ(hinweise.offen()[0].Art, qib::HinweisArt::Warnung);
}

} // namespace
