// Guards the platform's file system where the runs and the settings files use it: removing a
// file by its byte name, and the write test of a target folder, which makes the missing
// folders, leaves nothing behind and fails where no file can be created.
#include "platform/Dateisystem.h"

#include "config/DateiZugriff.h"
#include "support/TempOrdner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Dateisystem, LoeschenRemovesAFileByItsByteName) {
    qibtest::TempOrdner basis;
    const qib::Dateisystem& dateisystem = qib::Dateisystem::echt();
    const QByteArray datei = basis.pfad() + "Archiv\xff.zip";
    dateisystem.schreiben_atomar(datei, "x", qib::Lesbarkeit::Privat);
    EXPECT_EQ(dateisystem.lesen(datei), QByteArray("x"));
    EXPECT_TRUE(dateisystem.loeschen(datei));
    EXPECT_EQ(dateisystem.lesen(datei), std::nullopt);
    EXPECT_FALSE(dateisystem.loeschen(datei));
    // A folder is no file to remove.
    EXPECT_FALSE(dateisystem.loeschen(basis.pfad()));
}

TEST(Dateisystem, SchreibtestCreatesTheFolderAndLeavesNoFile) {
    qibtest::TempOrdner basis;
    const QByteArray ordner = basis.pfad() + "neu/tief/QIBSave/";
    EXPECT_TRUE(qib::schreibtest(ordner));
    EXPECT_EQ(qibtest::TempOrdner::eintraege_von(ordner), QList<QByteArray>{});
    EXPECT_TRUE(qib::schreibtest(ordner.chopped(1)));

    ASSERT_EQ(::chmod(ordner.constData(), 0500), 0);
    if (::access(ordner.constData(), W_OK) != 0) { // root may write anyway
        EXPECT_FALSE(qib::schreibtest(ordner));
    }
    // A file in the way of the folder: no folder, no write.
    qib::schreibe_datei_atomar(basis.pfad() + "datei", "");
    EXPECT_FALSE(qib::schreibtest(basis.pfad() + "datei/unter/"));
}

} // namespace
