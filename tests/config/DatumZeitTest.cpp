// Guards the "LastUpdate" text of user.ini: written and read back in the same notation,
// with the "never check" mark -1.0 as 29 December 1899, and with four-digit years.
#include "config/DatumZeit.h"

#include <gtest/gtest.h>

namespace {

using namespace qib;

// The whole part counts days from 30 December 1899 and the fraction is the time of day. For
// example, 2.75 is two days later plus 0.75 × 24 = 18 hours. Below zero the fraction also counts
// away from that day: 29 December 06:00 is −1.25, not −0.75.
TEST(DatumZeit, TDateTimeValues) {
    EXPECT_EQ(von_tdatetime(0.0), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(von_tdatetime(-1.0), QDateTime(QDate(1899, 12, 29), QTime(0, 0)));
    EXPECT_EQ(von_tdatetime(2.75), QDateTime(QDate(1900, 1, 1), QTime(18, 0)));
    EXPECT_DOUBLE_EQ(zu_tdatetime(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    EXPECT_DOUBLE_EQ(zu_tdatetime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
}

TEST(DatumZeit, GermanNotation) {
    const QLocale de("de_DE");
    EXPECT_EQ(kurzes_datumsformat(de), "dd.MM.yyyy");
    EXPECT_EQ(langes_zeitformat(de), "HH:mm:ss");
    const double t = zu_tdatetime(QDateTime(QDate(2026, 12, 7), QTime(0, 41, 24)));
    EXPECT_EQ(datum_zeit_text(t, de), "07.12.2026 00:41:24");
    // The mark −1.0 is written as a date without a time part and is read back from that text.
    EXPECT_EQ(datum_zeit_text(-1.0, de), "29.12.1899");
    EXPECT_DOUBLE_EQ(*datum_zeit_lesen("29.12.1899", de), -1.0);
    EXPECT_DOUBLE_EQ(*datum_zeit_lesen("07.12.2026 00:41:24", de), t);
}

TEST(DatumZeit, EveryNotationReadsBackWhatItWrites) {
    const double t = zu_tdatetime(QDateTime(QDate(2026, 3, 4), QTime(15, 6, 7)));
    for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "ja_JP"}) {
        const QLocale locale(name);
        // Each locale must read back its own text for a normal time, the −1.0 mark and the zero
        // day.
        for (double wert : {t, -1.0, 0.0}) {
            const auto gelesen = datum_zeit_lesen(datum_zeit_text(wert, locale), locale);
            ASSERT_TRUE(gelesen.has_value()) << name << " " << datum_zeit_text(wert, locale).data();
            EXPECT_NEAR(*gelesen, wert, 1e-9) << name;
        }
    }
}

TEST(DatumZeit, TextsThatAreNoDate) {
    // Empty text, words, day 32 with month 13, and hour 25 all give nullopt.
    for (const char* text : {"", "morgen", "32.13.2026 00:00:00", "07.12.2026 25:00:00"})
        EXPECT_EQ(datum_zeit_lesen(text, QLocale("de_DE")), std::nullopt) << text;
}

} // namespace
