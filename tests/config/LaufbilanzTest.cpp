// Guards the status line's record in user.ini: it reads back what was written whatever the
// locale, unreadable values count as no run, and the line names what happened.
#include "config/Laufbilanz.h"

#include "support/TempOrdner.h"

#include <gtest/gtest.h>

namespace {

using namespace qib;

// The record goes to disk with speichern and comes back through a second IniDatei, so the stored
// text is what is checked: an end at 05:10:07 with 128 done, 2 failed and aborted returns all four
// fields.
TEST(Laufbilanz, WrittenAndReadBackPerConfigurationAndKind) {
    qibtest::TempOrdner temp;
    IniDatei ini(temp.pfad() + "user.ini");
    const Laufbilanz bilanz{QDateTime(QDate(2026, 12, 13), QTime(5, 10, 7)), 128, 2, true};
    schreibe_laufbilanz(ini, "anna", Laufart::Sicherung, bilanz);
    ini.speichern();

    const IniDatei gelesen(temp.pfad() + "user.ini");
    const auto zurueck = lies_laufbilanz(gelesen, "anna", Laufart::Sicherung);
    ASSERT_TRUE(zurueck.has_value());
    EXPECT_EQ(zurueck->Ende, bilanz.Ende);
    EXPECT_EQ(zurueck->Gelungen, 128);
    EXPECT_EQ(zurueck->Fehlgeschlagen, 2);
    EXPECT_TRUE(zurueck->Abgebrochen);
    // Only the kind and configuration that were written have a record; the other kind and another
    // name give no value.
    EXPECT_FALSE(lies_laufbilanz(gelesen, "anna", Laufart::Wiederherstellung));
    EXPECT_FALSE(lies_laufbilanz(gelesen, "bernd", Laufart::Sicherung));
}

// The record sits under LetzteSicherung; an empty value, an unparsable time, a nonnumeric or
// negative count and a value with only three fields are each read as no run.
TEST(Laufbilanz, UnreadableValuesCountAsNoRun) {
    qibtest::TempOrdner temp;
    IniDatei ini(temp.pfad() + "user.ini");
    for (const char* wert : {"", "gestern|1|0|0", "2026-12-13T05:10:07|x|0|0",
                             "2026-12-13T05:10:07|1|-1|0", "2026-12-13T05:10:07|1|0"}) {
        ini.schreibe("anna", "LetzteSicherung", wert);
        EXPECT_FALSE(lies_laufbilanz(ini, "anna", Laufart::Sicherung)) << wert;
    }
}

TEST(Laufbilanz, TheStatusLine) {
    const QLocale de(QLocale::German, QLocale::Germany);
    const QDateTime ende(QDate(2026, 12, 13), QTime(5, 10));
    // The expected time comes from the same locale call, so the test does not depend on the date
    // format.
    const QString zeit = de.toString(ende, QLocale::ShortFormat);
    // Failures and the abort appear only when nonzero or set, zero successes are still named, a
    // restore follows after a newline, and with neither record the line is empty.
    const struct {
        std::optional<Laufbilanz> sicherung, wiederherstellung;
        QString zeile;
    } faelle[] = {
        {std::nullopt, std::nullopt, ""},
        {Laufbilanz{ende, 3, 0, false}, std::nullopt,
         "Letzte Sicherung: " + zeit + ", 3 Ordner gesichert"},
        {Laufbilanz{ende, 3, 1, true}, std::nullopt,
         "Letzte Sicherung: " + zeit + ", 3 Ordner gesichert, 1 fehlgeschlagen, abgebrochen"},
        {Laufbilanz{ende, 3, 0, false}, Laufbilanz{ende, 0, 2, false},
         "Letzte Sicherung: " + zeit + ", 3 Ordner gesichert\nLetzte Wiederherstellung: " + zeit +
             ", 0 Ordner wiederhergestellt, 2 fehlgeschlagen"},
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(statuszeile(fall.sicherung, fall.wiederherstellung, de), fall.zeile);
}

} // namespace
