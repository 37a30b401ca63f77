// Guards the rules file: its exact text, reading it back, and that rules which could not be
// read are never replaced by an empty list at the next save.
#include "rules/RegelDatei.h"

#include "config/DateiZugriff.h"
#include "support/TempOrdner.h"

#include <gtest/gtest.h>
#include <system_error>

namespace {

using qib::RegelDateiStatus;
using qib::TRegelSpeicher;

// One rule in the file's form: a count line, then the name, Guid and patterns of each rule, each
// line ended by CRLF.
const QByteArray beispiel = "1\r\n"
                            "Alle Dateien mit der Endung BAK und TMP\r\n"
                            "{6F1C2A3B-0D4E-4F5A-8B9C-0A1B2C3D4E5F}\r\n"
                            "*.BAK;*.TMP\r\n";

// Reading and writing back gives the same bytes; a copy with bare LF endings also loads and is
// written back with CRLF.
TEST(RegelDatei, TheExampleFileReadsAndWritesBackUnchanged) {
    qib::TSonderregelListe liste;
    ASSERT_EQ(qib::regeldatei_lesen(beispiel, liste), RegelDateiStatus::Geladen);
    ASSERT_EQ(liste.anzahl(), 1);
    EXPECT_EQ(liste[0],
              (qib::TSonderregel{"Alle Dateien mit der Endung BAK und TMP",
                                 "{6F1C2A3B-0D4E-4F5A-8B9C-0A1B2C3D4E5F}", "*.BAK;*.TMP"}));
    EXPECT_EQ(qib::regeldatei_text(liste), beispiel);

    QByteArray lf = beispiel;
    lf.replace("\r\n", "\n");
    ASSERT_EQ(qib::regeldatei_lesen(lf, liste), RegelDateiStatus::Geladen);
    EXPECT_EQ(qib::regeldatei_text(liste), beispiel);
}

// Blanks around names and patterns are neither trimmed on writing nor on reading; an empty list
// writes only the count line "0\r\n".
TEST(RegelDatei, BlanksAndAnEmptyListSurvive) {
    qib::TSonderregelListe liste;
    liste.anhaengen({" a ", "{G}", " *.a ; "});
    ASSERT_EQ(qib::regeldatei_lesen(qib::regeldatei_text(liste), liste), RegelDateiStatus::Geladen);
    EXPECT_EQ(liste[0].Regel, " *.a ; ");
    EXPECT_EQ(liste[0].Name, " a ");
    liste.leeren();
    EXPECT_EQ(qib::regeldatei_text(liste), "0\r\n");
}

// The texts: empty, a count that is no number, a negative count, a count of 2 with only one and a
// half records, and a record cut off without its line end; each gives Defekt.
TEST(RegelDatei, DamagedTexts) {
    qib::TSonderregelListe liste;
    for (const char* text : {"", "x\r\n", "-1\r\n", "2\r\na\r\n{G}\r\n*.a\r\nb\r\n", "1\r\nname"})
        EXPECT_EQ(qib::regeldatei_lesen(text, liste), RegelDateiStatus::Defekt) << text;
    // After the last damaged text the list holds no rules.
    EXPECT_EQ(liste.anzahl(), 0);
}

// Builds a file of anzahl rules r<i>, {G<i>}, *.x; e.g. 2 gives
// "2\r\nr0\r\n{G0}\r\n*.x\r\nr1\r\n{G1}\r\n*.x\r\n".
QByteArray regeln_text(int anzahl) {
    QByteArray text = QByteArray::number(anzahl) + "\r\n";
    for (int i = 0; i < anzahl; ++i)
        text += "r" + QByteArray::number(i) + "\r\n{G" + QByteArray::number(i) + "}\r\n*.x\r\n";
    return text;
}

TEST(RegelDatei, OnlyTheFirstFiftyRulesAreRead) {
    qib::TSonderregelListe liste;
    ASSERT_EQ(qib::regeldatei_lesen(regeln_text(50), liste), RegelDateiStatus::Geladen);
    // Sixty rules report ZuViele, yet the first fifty are still loaded, the last being r49.
    ASSERT_EQ(qib::regeldatei_lesen(regeln_text(60), liste), RegelDateiStatus::ZuViele);
    EXPECT_EQ(liste.anzahl(), 50);
    EXPECT_EQ(liste[49].Name, "r49");
}

// Each test gets a fresh temporary folder, with the rules file path inside it.
class RegelSpeicherTest : public ::testing::Test {
protected:
    qibtest::TempOrdner dir;
    QByteArray pfad = dir.pfad() + "regeln_SingleUser.dat";
    TRegelSpeicher speicher;
};

TEST_F(RegelSpeicherTest, AMissingFileGivesNoRulesAndTheSaveCreatesIt) {
    EXPECT_EQ(speicher.lade_regeln(pfad), RegelDateiStatus::Fehlt);
    speicher.speicher_regeln(pfad);
    EXPECT_EQ(qib::lies_datei(pfad), "0\r\n");
}

// A save with no rules leaves the damaged file alone; once a rule exists, the save writes it and
// keeps the damaged text in a ".defekt" file beside it.
TEST_F(RegelSpeicherTest, ADamagedFileIsKeptUntilThereAreNewRules) {
    qib::schreibe_datei_atomar(pfad, "kaputt\r\n");
    EXPECT_EQ(speicher.lade_regeln(pfad), RegelDateiStatus::Defekt);
    speicher.speicher_regeln(pfad);
    EXPECT_EQ(qib::lies_datei(pfad), "kaputt\r\n");

    speicher.Sonderregeln.anhaengen({"neu", "{G}", "*.n"});
    speicher.speicher_regeln(pfad);
    EXPECT_EQ(qib::lies_datei(pfad), "1\r\nneu\r\n{G}\r\n*.n\r\n");
    EXPECT_EQ(qib::lies_datei(pfad + ".defekt"), "kaputt\r\n");
}

// Even after edits the save leaves a file with 51 rules untouched and moves nothing aside; loading
// a good file ends that state.
TEST_F(RegelSpeicherTest, AFileWithMoreThanFiftyRulesIsNeverSavedOver) {
    qib::schreibe_datei_atomar(pfad, regeln_text(51));
    EXPECT_EQ(speicher.lade_regeln(pfad), RegelDateiStatus::ZuViele);
    speicher.Sonderregeln.loeschen(0);
    speicher.Sonderregeln.hinzufuegen("neu", "*.n");
    speicher.speicher_regeln(pfad);
    EXPECT_EQ(qib::lies_datei(pfad), regeln_text(51));
    EXPECT_FALSE(qib::datei_existiert(pfad + ".defekt"));

    // Another file loaded afterwards is saved as usual.
    qib::schreibe_datei_atomar(pfad, beispiel);
    EXPECT_EQ(speicher.lade_regeln(pfad), RegelDateiStatus::Geladen);
    speicher.speicher_regeln(pfad);
    EXPECT_EQ(qib::lies_datei(pfad), beispiel);
}

TEST_F(RegelSpeicherTest, AFileThatCannotBeOpenedIsNeverOverwritten) {
    qib::schreibe_datei_atomar(pfad, beispiel);
    // Mode 0 makes reading fail, unless the test runs as root, who reads anyway.
    ASSERT_EQ(::chmod(pfad.constData(), 0), 0);
    if (::access(pfad.constData(), R_OK) == 0)
        GTEST_SKIP() << "running as root";
    EXPECT_THROW(speicher.lade_regeln(pfad), std::system_error);
    speicher.speicher_regeln(pfad);
    // Readable again, so the check below can read the content the save must not have changed.
    ASSERT_EQ(::chmod(pfad.constData(), 0600), 0);
    EXPECT_EQ(qib::lies_datei(pfad), beispiel);
}

} // namespace
