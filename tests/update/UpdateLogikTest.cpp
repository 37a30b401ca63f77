// Guards the rules of the update check that need no window: the reply splitter with its quoting
// and blank rules, what a reply means, when the automatic check is due, what each answer of the
// question does to the last-check time, the request address, and which download addresses may
// be opened.
#include "update/Updateantwort.h"
#include "update/Updatepruefung.h"

#include <gtest/gtest.h>

namespace {

using namespace qib;
using Items = QList<QByteArray>;

TEST(Antwortzerlegung, ItemsQuotesBlanksAndTheTrailingBar) {
    // One row per rule: its name for the failure message, the raw reply, and the items
    // antwort_zerlegen must return.
    const struct {
        const char* regel;
        QByteArray text;
        Items items;
    } faelle[] = {
        {"empty", "", {}},
        {"blanks only", " \r\n\t", {}},
        {"one word", "NOUPDATE", {"NOUPDATE"}},
        {"leading blanks and a line end after it", "\r\n  NOUPDATE\r\n", {"NOUPDATE"}},
        {"bars", "a|b|c", {"a", "b", "c"}},
        {"blanks around bars", "a  |\t b", {"a", "b"}},
        {"unquoted text falls apart at blanks", "a b|c", {"a", "b", "c"}},
        {"a quoted item keeps blanks and bars", "\"a b|c\"|d", {"a b|c", "d"}},
        {"doubled quotes stand for one", "\"sag \"\"hallo\"\"\"", {"sag \"hallo\""}},
        {"an empty quoted item", "\"\"|x", {"", "x"}},
        {"an unclosed quote runs to the end", "\"offen bis zum Ende", {"offen bis zum Ende"}},
        {"text right after a closing quote starts the next item", "\"ab\"cd|e", {"ab", "cd", "e"}},
        {"two bars make an empty item", "a||b", {"a", "", "b"}},
        {"a bar at the very end adds an empty item", "a|", {"a", ""}},
        {"a bar followed by blanks adds none", "a| ", {"a"}},
        {"code 0 ends the text", QByteArray("a|b\0|c", 6), {"a", "b"}},
        {"bytes above 127 belong to items", "gr\xc3\xbc\xc3\x9f|x", {"gr\xc3\xbc\xc3\x9f", "x"}},
    };
    // From the rows: a bar with nothing after it adds a trailing empty item, a bar followed only
    // by blanks adds none, and the text ends at the first zero byte.
    for (const auto& fall : faelle)
        EXPECT_EQ(antwort_zerlegen(fall.text), fall.items) << fall.regel;
}

TEST(Antwortauswertung, UpdateNoUpdateAndInformation) {
    // Item order in a reply: kind, available version, download address, and then each further item
    // becomes one line.
    const Updateergebnis update = antwort_auswerten(antwort_zerlegen(
        "UPDATE|1.0.4.530|\"http://example.org/dl\"|\"Zeile eins\"|\"Zeile zwei\""));
    EXPECT_EQ(update.Art, Updateergebnis::Art::Update);
    EXPECT_EQ(update.Verfuegbar, "1.0.4.530");
    EXPECT_EQ(update.Download, "http://example.org/dl");
    EXPECT_EQ(update.Zeilen, (Items{"Zeile eins", "Zeile zwei"}));

    // A short reply does not fail: missing items are empty.
    const Updateergebnis kurz = antwort_auswerten({"UPDATE"});
    EXPECT_EQ(kurz.Art, Updateergebnis::Art::Update);
    EXPECT_TRUE(kurz.Download.isEmpty());
    EXPECT_TRUE(kurz.Zeilen.isEmpty());

    const Updateergebnis keins = antwort_auswerten({"NOUPDATE"});
    EXPECT_EQ(keins.Art, Updateergebnis::Art::KeinUpdate);
    EXPECT_EQ(keins.Zeilen, Items{"Keine neue Version verfügbar."});

    // The kind word must match exactly, so lowercase "update" counts as information, like any
    // other word or an empty list; the items are shown unchanged, the first word included.
    for (const Items& anderes : {Items{"update", "1"}, Items{"Wartung"}, Items{}}) {
        const Updateergebnis info = antwort_auswerten(anderes);
        EXPECT_EQ(info.Art, Updateergebnis::Art::Information);
        EXPECT_EQ(info.Zeilen, anderes);
        EXPECT_TRUE(info.Download.isEmpty());
    }
}

TEST(Updatepruefung, WhenTheAutomaticCheckIsDue) {
    // Times are counted in days as doubles, so jetzt - 30 is exactly thirty days earlier, fraction
    // included.
    const double jetzt = 46000.5;
    const struct {
        const char* regel;
        bool vonHand;
        double letzte;
        QByteArray argument;
        bool faellig;
    } faelle[] = {
        {"29 days ago", false, jetzt - 29, "", false},
        {"exactly 30 days ago", false, jetzt - 30, "", false},
        {"31 days ago", false, jetzt - 31, "", true},
        {"31 days ago, started with /archive", false, jetzt - 31, "/archive", false},
        {"never checked (no user.ini values)", false, 0.0, "", true},
        {"never search", false, NieSuchenWert, "", false},
        {"by hand within 30 days", true, jetzt - 1, "", true},
        {"by hand after never search", true, NieSuchenWert, "/archive", true},
    };
    // Traced through the rows: the automatic check needs more than 30 days (exactly 30 is not
    // due), stays off after NieSuchenWert or with an argument such as /archive, and treats 0.0 as
    // never checked; a check by hand is due in every row.
    for (const auto& fall : faelle)
        EXPECT_EQ(update_faellig(fall.vonHand, fall.letzte, jetzt, fall.argument), fall.faellig)
            << fall.regel;
}

TEST(Updatepruefung, EachAnswerOfTheQuestion) {
    const double jetzt = 46000.25;
    const struct {
        Updatefrage antwort;
        double danach;
        bool suchen;
    } faelle[] = {
        {Updatefrage::JetztSuchen, jetzt, true},
        {Updatefrage::SpaeterSuchen, jetzt, false},
        {Updatefrage::NieSuchen, NieSuchenWert, false},
        {Updatefrage::Geschlossen, 123.0, false},
    };
    for (const auto& fall : faelle) {
        // letzte starts at 123.0 each time, so a row shows whether the answer overwrote it: with
        // now for both search answers, with NieSuchenWert for never, and not at all when the
        // window was closed; only JetztSuchen returns true.
        double letzte = 123.0;
        EXPECT_EQ(frage_update_auswerten(fall.antwort, letzte, jetzt), fall.suchen);
        EXPECT_EQ(letzte, fall.danach);
    }
}

TEST(Updatepruefung, RequestAddress) {
    EXPECT_EQ(build_nummer("1.0.3.516"), "516");
    EXPECT_EQ(build_nummer(""), "");
    // In both cases the address uses http, the fixed path and major=1, with the host passed in,
    // port included, and the build as the only value that changes.
    EXPECT_EQ(anfrage_adresse("updates.example", "516").toString(),
              "http://updates.example/qib/get_version.php?major=1&build=516");
    EXPECT_EQ(anfrage_adresse("127.0.0.1:8080", "7").toString(),
              "http://127.0.0.1:8080/qib/get_version.php?major=1&build=7");
    EXPECT_EQ(installierte_version().count('.'), 3);
}

TEST(Updatepruefung, OnlyHttpAndHttpsDownloadsAreOpened) {
    const struct {
        const char* adresse;
        bool erlaubt;
    } faelle[] = {
        {"http://example.org/setup.exe", true},
        {"HTTPS://example.org/dl?v=2", true},
        {"file:///usr/bin/xterm", false},
        {"/usr/bin/xterm", false},
        {"C:\\Windows\\system32\\cmd.exe", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/dl", false},
        {"http://", false},
        {"", false},
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(download_erlaubt(fall.adresse), fall.erlaubt) << fall.adresse;
}

} // namespace
