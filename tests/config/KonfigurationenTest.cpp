// Guards the choice among configurations at start: pruning of sections whose files are gone,
// the order of loading, creating and choosing, the chooser's three results, the switch check,
// and the user.ini values of one configuration.
#include "config/Konfigurationen.h"

#include "archive/Archivbenennung.h"
#include "config/Benutzerdaten.h"
#include "config/DateiZugriff.h"
#include "config/DatumZeit.h"
#include "password/GespeichertesPasswort.h"
#include "support/TempOrdner.h"

#include <gtest/gtest.h>

namespace {

using namespace qib;

// Each test runs in a fresh temporary folder that holds user.ini and the configuration files; ich
// is the user's name as windows_benutzer gives it, the name a newly created configuration
// receives.
class KonfigurationenTest : public ::testing::Test {
protected:
    // A configuration on disk: its section and, if asked, its two files.
    void konfiguration(const QByteArray& name, bool einstellungen = true, bool regeln = true) {
        // The section is saved before any file is written, so a test can make a section whose
        // settings or rules file is missing; TargetPath becomes "/ziel/<name>/", e.g.
        // "/ziel/Anna/", which the damaged-file test reads back.
        IniDatei ini(ordner + "user.ini");
        ini.schreibe(name, "TargetPath", "/ziel/" + name + "/");
        ini.speichern();
        if (einstellungen)
            schreibe_datei_atomar(einstellungsdatei(ordner, name), "tree");
        if (regeln)
            schreibe_datei_atomar(regeldatei(ordner, name), "0\r\n");
    }

    // Records the steps lade_konfiguration takes; the chooser answers from a script.
    struct Protokoll {
        // Every step is logged in call order and the tests compare the whole sequence, so an
        // extra, missing or reordered step fails them.
        QList<QByteArray> schritte;
        // One scripted answer per expected chooser call, taken from the front; a test that scripts
        // none thereby requires that the chooser is never asked, since takeFirst needs a nonempty
        // list.
        QList<std::pair<KonfigWahl, QByteArray>> antworten;
    };
    // The lambdas capture p by reference, so p must outlive every call of lade_konfiguration made
    // with the returned steps.
    KonfigurationsSchritte schritte(Protokoll& p) {
        return {
            [&p](const QByteArray& datei) {
                // Only the file name is logged, e.g. <ordner>einstellungen_Ben.dat gives "laden
                // einstellungen_Ben.dat", and loading succeeds exactly when that file exists.
                p.schritte.append("laden " + datei.mid(datei.lastIndexOf('/') + 1));
                return datei_existiert(datei);
            },
            [&p] { p.schritte.append("standard_anlegen"); },
            [&p](const QList<QByteArray>& namen, QByteArray& gewaehlt) {
                // The offered names are joined by commas, as in "waehlen Anna,Ben".
                p.schritte.append("waehlen " + namen.join(','));
                const auto antwort = p.antworten.takeFirst();
                gewaehlt = antwort.second;
                return antwort.first;
            },
            [&p] { p.schritte.append("lade_benutzerdaten"); },
        };
    }

    // dir is declared before ordner, and members are initialised in declaration order, so the
    // folder object exists when its path is read.
    qibtest::TempOrdner dir;
    QByteArray ordner = dir.pfad();
    const QByteArray ich = windows_benutzer();
};

// Space, "(" and ")" each become "_": "Max Muster (alt)" gives "Max_Muster__alt_", where the
// double underscore comes from the space and the parenthesis in a row.
TEST_F(KonfigurationenTest, DateinamenUndBenutzer) {
    EXPECT_EQ(einstellungsdatei("/p/", "Max Muster (alt)"),
              "/p/einstellungen_Max_Muster__alt_.dat");
    EXPECT_EQ(regeldatei("/p/", "SingleUser"), "/p/regeln_SingleUser.dat");
    // The user's name must be nonempty and at most 254 bytes long.
    EXPECT_FALSE(ich.isEmpty());
    EXPECT_LE(ich.size(), 254);
}

TEST_F(KonfigurationenTest, PruningErasesSectionsWhoseFilesAreGone) {
    konfiguration("Anna");
    // A section survives only with both files, so Ben and Carl are dropped.
    konfiguration("Ben", true, false);  // rules file deleted
    konfiguration("Carl", false, true); // settings file deleted
    konfiguration("Dora");
    EXPECT_EQ(konfigurationen_bereinigen(ordner), (QList<QByteArray>{"Anna", "Dora"}));
    EXPECT_EQ(IniDatei(ordner + "user.ini").abschnitte(), (QList<QByteArray>{"Anna", "Dora"}));
    // Pruning removes only the section and leaves the remaining settings file on disk.
    EXPECT_TRUE(datei_existiert(einstellungsdatei(ordner, "Ben"))); // the remaining file stays
    // A folder without user.ini yields an empty list rather than failing.
    EXPECT_EQ(konfigurationen_bereinigen(ordner + "leer/"), QList<QByteArray>{});
}

// With no user.ini the passed name is not tried: the user's own settings file is loaded, that
// fails, and user data is read before the default is created, all without the chooser, which has
// no scripted answer.
TEST_F(KonfigurationenTest, FirstStartCreatesTheUsersConfigurationWithoutAsking) {
    Protokoll p;
    QByteArray name = "egal";
    EXPECT_EQ(lade_konfiguration(ordner, name, schritte(p)), KonfigErgebnis::Angelegt);
    EXPECT_EQ(name, ich);
    EXPECT_EQ(p.schritte, (QList<QByteArray>{"laden einstellungen_" + sicherer_name(ich) + ".dat",
                                             "lade_benutzerdaten", "standard_anlegen"}));
}

// A stored section whose files are present loads in one step; neither the chooser nor the
// user-data step runs on this path.
TEST_F(KonfigurationenTest, TheStoredConfigurationIsLoaded) {
    konfiguration("Anna");
    konfiguration("Ben");
    Protokoll p;
    QByteArray name = "Ben";
    EXPECT_EQ(lade_konfiguration(ordner, name, schritte(p)), KonfigErgebnis::Geladen);
    EXPECT_EQ(name, "Ben");
    EXPECT_EQ(p.schritte, QList<QByteArray>{"laden einstellungen_Ben.dat"});
}

TEST_F(KonfigurationenTest, TheChoosersThreeResults) {
    konfiguration("Anna");
    konfiguration("Ben");
    {
        Protokoll p;
        p.antworten = {{KonfigWahl::Laden, "Ben"}};
        // A name without a section: its file, with "##new$$user##" made safe as "__new__user__",
        // fails to load, so the chooser is offered Anna and Ben, and after Laden the chosen file
        // is loaded and user data read.
        QByteArray name = "##new$$user##";
        EXPECT_EQ(lade_konfiguration(ordner, name, schritte(p)), KonfigErgebnis::Geladen);
        EXPECT_EQ(name, "Ben");
        EXPECT_EQ(p.schritte,
                  (QList<QByteArray>{"laden einstellungen___new__user__.dat", "waehlen Anna,Ben",
                                     "laden einstellungen_Ben.dat", "lade_benutzerdaten"}));
    }
    {
        Protokoll p;
        // NeuErstellen ignores the empty name in the answer and names the new configuration after
        // the user.
        p.antworten = {{KonfigWahl::NeuErstellen, {}}};
        QByteArray name = "##new$$user##";
        EXPECT_EQ(lade_konfiguration(ordner, name, schritte(p)), KonfigErgebnis::Angelegt);
        EXPECT_EQ(name, ich);
        // The new configuration's own values, not those loaded for the one before.
        EXPECT_EQ(p.schritte.mid(p.schritte.size() - 2),
                  (QList<QByteArray>{"lade_benutzerdaten", "standard_anlegen"}));
    }
    {
        Protokoll p;
        p.antworten = {{KonfigWahl::Abbrechen, {}}};
        QByteArray name = "##new$$user##";
        EXPECT_EQ(lade_konfiguration(ordner, name, schritte(p)), KonfigErgebnis::Abgebrochen);
        // Abbrechen stops after the failed load and the chooser, with nothing loaded or created.
        EXPECT_EQ(p.schritte.size(), 2);
    }
}

TEST_F(KonfigurationenTest, ADamagedSettingsFileKeepsItsSectionUntilTheNextSave) {
    konfiguration("Anna");
    konfiguration("Ben");
    Protokoll p;
    KonfigurationsSchritte s = schritte(p);
    // Loading finds Anna's file damaged and sets it aside, as LoadTreeFromFile does.
    s.baum_laden = [&p](const QByteArray& datei) {
        p.schritte.append("laden " + datei.mid(datei.lastIndexOf('/') + 1));
        if (datei.endsWith("einstellungen_Anna.dat"))
            datei_beiseitelegen(datei, ".defekt");
        return false;
    };
    p.antworten = {{KonfigWahl::Abbrechen, {}}};
    QByteArray name = "Anna";
    EXPECT_EQ(lade_konfiguration(ordner, name, s), KonfigErgebnis::Abgebrochen);
    // Anna is tried twice and is then missing from the chooser, which offers only Ben.
    EXPECT_EQ(p.schritte, (QList<QByteArray>{"laden einstellungen_Anna.dat",
                                             "laden einstellungen_Anna.dat", "waehlen Ben"}));
    // The section of the damaged configuration stays in user.ini after the failed start.
    EXPECT_EQ(IniDatei(ordner + "user.ini").lies("Anna", "TargetPath"), "/ziel/Anna/");
    // Passing the active name keeps its section from pruning although its settings file is gone;
    // "anna" keeps "Anna", so the match ignores case, and the returned list still omits it.
    EXPECT_EQ(konfigurationen_bereinigen(ordner, "anna"), QList<QByteArray>{"Ben"});
    EXPECT_EQ(IniDatei(ordner + "user.ini").abschnitte(), (QList<QByteArray>{"Anna", "Ben"}));
}

TEST_F(KonfigurationenTest, AStoredConfigurationWhoseFilesAreGoneFallsBackToTheUser) {
    // Anna lacks its rules file and is pruned, so the start creates the user's configuration
    // without the chooser; the scripted creation step writes no section, so user.ini ends empty.
    konfiguration("Anna", true, false);
    Protokoll p;
    QByteArray name = "Anna";
    EXPECT_EQ(lade_konfiguration(ordner, name, schritte(p)), KonfigErgebnis::Angelegt);
    EXPECT_EQ(name, ich);
    EXPECT_EQ(IniDatei(ordner + "user.ini").abschnitte(), QList<QByteArray>{});
}

TEST_F(KonfigurationenTest, NeuErstellenOnlyWithoutTheUsersOwnConfiguration) {
    konfiguration("Anna");
    // Another user's configuration does not block creating one; only the user's own does.
    EXPECT_TRUE(neu_erstellen_erlaubt(ordner));
    konfiguration(ich);
    EXPECT_FALSE(neu_erstellen_erlaubt(ordner));
}

TEST_F(KonfigurationenTest, TheSwitchNeedsAnotherConfiguration) {
    konfiguration("Anna");
    HinweisListe hinweise;
    EXPECT_FALSE(konfiguration_wechseln_moeglich(ordner, "Anna", hinweise));
    // The active name is compared with the sections ignoring case, so "ANNA" counts as Anna
    // itself.
    EXPECT_FALSE(konfiguration_wechseln_moeglich(ordner, "ANNA", hinweise)); // as user.ini matches
    EXPECT_EQ(hinweise.offen().first(),
              (HinweisListe::Hinweis{"Es sind keine anderen Konfigurationen vorhanden.",
                                     HinweisArt::Warnung}));
    // The active configuration has not been saved yet: Anna is another one.
    HinweisListe ungespeichert;
    EXPECT_TRUE(konfiguration_wechseln_moeglich(ordner, "Ben", ungespeichert));
    konfiguration("Ben");
    HinweisListe zwei;
    // With two configurations the switch is possible, and the user is told, in this order, that
    // the choice comes at the next start and that the program ends.
    EXPECT_TRUE(konfiguration_wechseln_moeglich(ordner, "Anna", zwei));
    EXPECT_EQ(zwei.offen(), (QList<HinweisListe::Hinweis>{
                                {"Beim nächsten Start können Sie eine andere Konfiguration wählen.",
                                 HinweisArt::Warnung},
                                {"Das Programm wird beendet.", HinweisArt::Warnung}}));
}

TEST_F(KonfigurationenTest, Benutzerdaten) {
    const QLocale de("de_DE");
    // jetzt is both a value written and the fallback for an unreadable LastUpdate.
    const double jetzt = zu_tdatetime(QDateTime(QDate(2026, 12, 7), QTime(0, 41, 24)));
    IniDatei ini(ordner + "user.ini");
    schreibe_benutzerdaten(ini, "SingleUser", {"/srv/QIBSave/", "/wieder", "", jetzt}, de);
    // Keys come in fixed order with CRLF line ends; an empty password is written empty, the date
    // uses the German locale as dd.MM.yyyy hh:mm:ss, and the fields left out give ZIP and Pruefen
    // 0.
    EXPECT_EQ(ini.inhalt(), "[SingleUser]\r\nTargetPath=/srv/QIBSave/\r\nExtractPath=/wieder\r\n"
                            "Password=\r\nLastUpdate=07.12.2026 00:41:24\r\n"
                            "Verschluesselung=ZIP\r\nPruefen=0\r\n");
    // LastUpdate -1.0 is not treated as unreadable: it reads back unchanged instead of falling
    // back to jetzt.
    schreibe_benutzerdaten(ini, "Ben", {"", "", "geheim 1", -1.0, Verschluesselung::Aes256, true},
                           de);
    EXPECT_EQ(ini.lies("Ben", "Verschluesselung"), "AES256");
    EXPECT_EQ(ini.lies("Ben", "Pruefen"), "1");
    const Benutzerdaten ben = lies_benutzerdaten(ini, "Ben", jetzt, de);
    EXPECT_EQ(ben.Passwort, "geheim 1");
    EXPECT_EQ(ben.Verschluesselungsart, Verschluesselung::Aes256);
    EXPECT_TRUE(ben.Pruefen);
    // The stored password is the encrypted form, not the plain text.
    EXPECT_EQ(ini.lies("Ben", "Password"), passwort_verschluesseln("geheim 1"));
    EXPECT_DOUBLE_EQ(ben.LastUpdate, -1.0);

    // Missing keys, an unreadable date and an undecodable password.
    ini.schreibe("Carl", "Password", "abc");
    ini.schreibe("Carl", "LastUpdate", "morgen");
    const Benutzerdaten carl = lies_benutzerdaten(ini, "Carl", jetzt, de);
    EXPECT_EQ(carl.TargetPath, "");
    EXPECT_EQ(carl.Passwort, "");
    // The unparsable date falls back to the time given to lies_benutzerdaten.
    EXPECT_DOUBLE_EQ(carl.LastUpdate, jetzt);
    // The value that cannot be decoded is kept and written back as it stands.
    EXPECT_EQ(carl.UnlesbaresPasswort, "abc");
    schreibe_benutzerdaten(ini, "Carl", carl, de);
    EXPECT_EQ(ini.lies("Carl", "Password"), "abc");
    // A password that decodes leaves UnlesbaresPasswort empty.
    EXPECT_EQ(ben.UnlesbaresPasswort, "");
    EXPECT_EQ(carl.Verschluesselungsart, Verschluesselung::Zip);
    EXPECT_FALSE(carl.Pruefen);

    // Only "AES256" (in any case) chooses AES; anything else keeps the classic method, and
    // only "1" switches the check on.
    const std::pair<const char*, Verschluesselung> methoden[] = {
        {"AES256", Verschluesselung::Aes256}, {"aes256", Verschluesselung::Aes256},
        {"ZIP", Verschluesselung::Zip},       {"AES", Verschluesselung::Zip},
        {"", Verschluesselung::Zip},
    };
    // Each case rewrites the key in memory and reads it back; the streamed text names the failing
    // case.
    for (const auto& [text, methode] : methoden) {
        ini.schreibe("Carl", "Verschluesselung", text);
        EXPECT_EQ(lies_benutzerdaten(ini, "Carl", jetzt, de).Verschluesselungsart, methode) << text;
    }
    // Words such as "ja" or "true" do not count as switched on.
    for (const char* text : {"0", "ja", "true", ""}) {
        ini.schreibe("Carl", "Pruefen", text);
        EXPECT_FALSE(lies_benutzerdaten(ini, "Carl", jetzt, de).Pruefen) << text;
    }
}

} // namespace
