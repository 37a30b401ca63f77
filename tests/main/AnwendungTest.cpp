// Guards what the program sets up before its first window: Qt's own dialogs in German under a
// German locale (the folder chooser's button), the program icon for every window and the tray,
// and the desktop file name that groups the windows under the launcher.
#include "main/Anwendung.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace qib;

struct Anwendung : ::testing::Test {
    void TearDown() override {
        for (QTranslator* uebersetzung : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(uebersetzung);
            delete uebersetzung;
        }
    }
};

TEST_F(Anwendung, QtsOwnTextsAreGermanUnderAGermanLocale) {
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Choose"), "&Choose");
    ASSERT_TRUE(qt_uebersetzung_laden(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Choose"),
              QString::fromUtf8("&Auswählen"));
}

TEST_F(Anwendung, OneIconForEveryWindowAndTheDesktopFileName) {
    anwendung_einrichten();
    EXPECT_EQ(QGuiApplication::desktopFileName(), "qibarchiver");
    EXPECT_FALSE(QApplication::windowIcon().pixmap(32, 32).isNull());
    QWidget fenster;
    EXPECT_EQ(fenster.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

} // namespace
