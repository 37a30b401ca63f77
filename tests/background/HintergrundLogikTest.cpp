// Guards the logic of background archiving: how the five registry values are read (each with its
// fallback, the remembered close choice only with "do not ask again"), the timer periods and the
// chain that carries periods beyond what one QTimer accepts, the close decision's six steps, and
// that a tick or the tray command never starts a run while one is showing.
#include "background/Hintergrundarchivierung.h"
#include "background/Hintergrundwerte.h"
#include "background/Intervalltimer.h"
#include "background/Schliessentscheidung.h"
#include "platform/Registry.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace qib;

class Registrywerte : public ::testing::Test {
protected:
    // The settings store is emptied before and after each test, so values never leak between
    // tests.
    void SetUp() override { QSettings("Morvane", "QIBArchiver").clear(); }
    void TearDown() override { QSettings("Morvane", "QIBArchiver").clear(); }
    // Writes raw values, texts included, as a hand-edited store may hold them.
    static void setzen(std::initializer_list<std::pair<const char*, QVariant>> werte) {
        QSettings store("Morvane", "QIBArchiver");
        store.beginGroup("1.0");
        for (const auto& [name, wert] : werte)
            store.setValue(name, wert);
    }
};

TEST_F(Registrywerte, EachValueFallsBackOnItsOwnAndTheCloseChoiceNeedsDoNotAsk) {
    struct Fall {
        const char* regel;
        std::initializer_list<std::pair<const char*, QVariant>> gespeichert;
        Hintergrundwerte erwartet;
    };
    // The five fields follow the stored values in this order: BackgroundArchiver, Minuten,
    // SaveSetting, Activate, Interval. The "everything stored" case below maps 1, 0, 1, 0, 12 to
    // {true, false, true, false, 12}.
    const Hintergrundwerte standard{false, true, false, true, 0};
    const Fall faelle[] = {
        {"first start: background off, minutes, minimise, ask, 0", {}, standard},
        {"everything stored",
         {{"BackgroundArchiver", 1},
          {"BackgroundArchiverMinuten", 0},
          {"BackgroundArchiverSaveSetting", 1},
          {"BackgroundArchiverActivate", 0},
          {"BackgroundArchiverInterval", 12}},
         {true, false, true, false, 12}},
        {"any value but 0 is true",
         {{"BackgroundArchiver", 7}, {"BackgroundArchiverMinuten", 3}},
         {true, true, false, true, 0}},
        {"without do-not-ask the stored choice is ignored",
         {{"BackgroundArchiverSaveSetting", 0}, {"BackgroundArchiverActivate", 0}},
         standard},
        {"do-not-ask without a choice asks again",
         {{"BackgroundArchiverSaveSetting", 1}},
         standard},
        {"an unreadable do-not-ask asks again",
         {{"BackgroundArchiverSaveSetting", "ja"}, {"BackgroundArchiverActivate", 0}},
         standard},
        {"an unreadable choice asks again",
         {{"BackgroundArchiverSaveSetting", 1}, {"BackgroundArchiverActivate", "nein"}},
         standard},
        {"an unreadable value keeps its default",
         {{"BackgroundArchiver", "an"}, {"BackgroundArchiverInterval", "x"}},
         standard},
        {"a count beyond three digits becomes the largest",
         {{"BackgroundArchiverInterval", 5000}},
         {false, true, false, true, 999}},
    };
    for (const Fall& fall : faelle) {
        // Each case empties the store first, because setzen only adds values and would otherwise
        // keep the previous case's values.
        QSettings("Morvane", "QIBArchiver").clear();
        setzen(fall.gespeichert);
        EXPECT_EQ(Hintergrundwerte::lesen(Registry()), fall.erwartet) << fall.regel;
    }
}

TEST_F(Registrywerte, WrittenValuesReadBack) {
    const Hintergrundwerte werte{true, false, true, false, 999};
    Registry registry;
    // schreiben fills the Registry object, and registry.schreiben() persists it. A fresh Registry
    // then reads back the same five values, with false stored as 0.
    werte.schreiben(registry);
    ASSERT_TRUE(registry.schreiben());
    EXPECT_EQ(Hintergrundwerte::lesen(Registry()), werte);
    EXPECT_EQ(Registry().dword("BackgroundArchiverActivate"), 0u);
    EXPECT_EQ(Registry().dword("BackgroundArchiverMinuten"), 0u);
}

TEST(Intervalltimer, PeriodsInMinutesAndHours) {
    // Minutes times 60000 and hours times 3600000: 5 gives 300000, 2 hours gives 7200000, and 999
    // hours gives 3596400000, which is more than INT_MAX. A count of 0 gives 0.
    EXPECT_EQ(timer_periode(5, false), 300000u);
    EXPECT_EQ(timer_periode(2, true), 7200000u);
    EXPECT_EQ(timer_periode(999, true), 3596400000u);
    EXPECT_EQ(timer_periode(0, true), 0u);
}

TEST(Intervalltimer, APeriodBeyondOneTimerRunsAsAChain) {
    Intervalltimer timer;
    timer.setInterval(timer_periode(999, true));
    timer.setEnabled(true);
    // The single shot under way is the longest a QTimer takes; the tick waits for the rest.
    const auto* schritt = timer.findChild<QTimer*>();
    ASSERT_NE(schritt, nullptr);
    EXPECT_TRUE(schritt->isActive());
    EXPECT_EQ(schritt->interval(), INT_MAX);
    timer.setEnabled(false);
    EXPECT_FALSE(schritt->isActive());
}

TEST(Intervalltimer, TicksOncePerWholePeriodNotPerLink) {
    // Links of at most 20 ms carry a period of 70 ms.
    Intervalltimer timer(nullptr, 20);
    QSignalSpy ticks(&timer, &Intervalltimer::OnTimer);
    timer.setInterval(70);
    QElapsedTimer uhr;
    uhr.start();
    timer.setEnabled(true);
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_GE(uhr.elapsed(), 69);
    // And again after the next period: the timer is periodic.
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_GE(uhr.elapsed(), 139);
}

TEST(Intervalltimer, AnIntervalOfZeroNeverTicks) {
    Intervalltimer timer(nullptr, 5);
    QSignalSpy ticks(&timer, &Intervalltimer::OnTimer);
    timer.setInterval(0);
    timer.setEnabled(true);
    // A zero interval keeps the timer enabled but never fires, so no tick arrives within 60 ms.
    EXPECT_TRUE(timer.enabled());
    QTest::qWait(60);
    EXPECT_EQ(ticks.count(), 0);
}

TEST(Hintergrundarchivierung, TicksAndTheTrayCommandStartNoRunWhileOneIsShowing) {
    Hintergrundarchivierung archivierung;
    bool laufSichtbar = true;
    QList<bool> gestartet; // whether each run came from the timer
    archivierung.LaufSichtbar = [&] { return laufSichtbar; };
    archivierung.Archivieren = [&](bool vomTimer) { gestartet.append(vomTimer); };

    // While a run is showing, neither the tick nor the tray command calls Archivieren. Once it is
    // hidden, the tick passes true and the tray command passes false.
    emit archivierung.Timer1().OnTimer();
    archivierung.jetzt_archivieren();
    EXPECT_TRUE(gestartet.isEmpty());

    laufSichtbar = false;
    emit archivierung.Timer1().OnTimer();
    archivierung.jetzt_archivieren();
    EXPECT_EQ(gestartet, (QList<bool>{true, false}));
}

TEST(Hintergrundarchivierung, GoingToTheTraySetsThePeriodAndReturningStopsIt) {
    Hintergrundarchivierung archivierung;
    // starten(2, true) sets 2 hours, which is 7200000 ms, and enables the timer. anhalten only
    // disables it.
    archivierung.starten(2, true);
    EXPECT_EQ(archivierung.Timer1().interval(), 7200000u);
    EXPECT_TRUE(archivierung.Timer1().enabled());
    archivierung.anhalten();
    EXPECT_FALSE(archivierung.Timer1().enabled());
}

// The close decision with a scripted TfrmBackClose: nullopt is "Abbrechen", else "Ok" with the
// user's choice of minimise and do-not-ask.
struct Antwort {
    // Minimieren and SaveSetting are copied into the Schliesslage that the question callback
    // receives.
    bool Minimieren;
    bool SaveSetting;
};

TEST(Schliessentscheidung, TheSixSteps) {
    struct Fall {
        const char* regel;
        Schliesslage lage;
        // Read from the cases, the five lage values are background on, already in the tray, window
        // visible, do-not-ask and minimise. For example, the "stored minimise" case is {true,
        // false, true, true, true}.
        std::optional<Antwort> antwort; // only used when the question is asked
        bool gefragt;
        Schliessfolge folge;
        bool hintergrundDanach;
        bool saveSettingDanach;
    };
    const Fall faelle[] = {
        {"background off: the program ends",
         {false, false, true, false, true},
         {},
         false,
         Schliessfolge::Schliessen,
         false,
         false},
        {"already in the tray: the program ends",
         {true, true, false, false, true},
         {},
         false,
         Schliessfolge::Schliessen,
         true,
         false},
        {"hidden window (unattended end) goes to the tray without asking",
         {true, false, false, false, true},
         {},
         false,
         Schliessfolge::Tray,
         true,
         false},
        {"hidden window with the choice to end",
         {true, false, false, false, false},
         {},
         false,
         Schliessfolge::Schliessen,
         true,
         false},
        {"Abbrechen keeps the window",
         {true, false, true, false, true},
         std::nullopt,
         true,
         Schliessfolge::Bleiben,
         true,
         false},
        {"Ok with minimise goes to the tray",
         {true, false, true, false, false},
         Antwort{true, false},
         true,
         Schliessfolge::Tray,
         true,
         false},
        {"Ok with minimise and do-not-ask remembers it",
         {true, false, true, false, true},
         Antwort{true, true},
         true,
         Schliessfolge::Tray,
         true,
         true},
        {"Ok with end: ends but stays on for the next close",
         {true, false, true, false, true},
         Antwort{false, false},
         true,
         Schliessfolge::Schliessen,
         true,
         false},
        {"Ok with end and do-not-ask switches background archiving off",
         {true, false, true, false, true},
         Antwort{false, true},
         true,
         Schliessfolge::Schliessen,
         false,
         false},
        {"stored minimise goes to the tray without asking",
         {true, false, true, true, true},
         {},
         false,
         Schliessfolge::Tray,
         true,
         true},
        {"a stored end (hand-edited store) ends without asking",
         {true, false, true, true, false},
         {},
         false,
         Schliessfolge::Schliessen,
         true,
         true},
    };
    for (const Fall& fall : faelle) {
        Schliesslage lage = fall.lage;
        bool gefragt = false;
        // The callback counts as the question. Returning false stands for Abbrechen, and true for
        // Ok with the scripted choice.
        const Schliessfolge folge = schliessen_entscheiden(lage, [&](Schliesslage& frage) {
            gefragt = true;
            if (!fall.antwort)
                return false;
            frage.Minimieren = fall.antwort->Minimieren;
            frage.SaveSetting = fall.antwort->SaveSetting;
            return true;
        });
        EXPECT_EQ(gefragt, fall.gefragt) << fall.regel;
        EXPECT_EQ(folge, fall.folge) << fall.regel;
        // Besides the result, the decision updates lage itself. For example, "Ok" with "end" and
        // do-not-ask turns Hintergrund off and leaves SaveSetting false.
        EXPECT_EQ(lage.Hintergrund, fall.hintergrundDanach) << fall.regel;
        EXPECT_EQ(lage.SaveSetting, fall.saveSettingDanach) << fall.regel;
    }
}

} // namespace
