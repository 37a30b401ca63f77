// Guards archive naming: the file-safe configuration name, the choice of a free archive
// tag past leftover files and tags in use, and the write test of the target folder.
#include "archive/ArchiveNaming.h"

#include "config/DateiZugriff.h"
#include "config/TempOrdner.h"

#include <QSet>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(ArchiveNaming, SichererName) {
    struct {
        QByteArray text, sicher;
    } const faelle[] = {
        {"Max M\xc3\xbcller (B\xc3\xbcro)", "Max_M\xc3\xbcller__B\xc3\xbcro_"},
        {"a+b,c.d", "a+b,c.d"},
        {" !\"#$%&()*/=", "____________"},
        {"O'Neil-\\:", "O'Neil-\\:"},
        {"Max Muster (alt)", "Max_Muster__alt_"},
        {"", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(qib::sicherer_name(f.text), f.sicher) << f.text.data();
    EXPECT_EQ(qib::sicherer_name("a b"), qib::sicherer_name("a_b"));
}

TEST(ArchiveNaming, NeueKennung) {
    qibtest::TempOrdner ziel;
    QSet<QByteArray> belegt;
    auto frei = [&](const QByteArray& tag) { return !belegt.contains(tag); };
    EXPECT_EQ(qib::neue_kennung(ziel.pfad(), "SingleUser", frei), "00.zip");

    // A leftover archive name without folder part blocks its tag.
    qib::schreibe_datei_atomar(ziel.pfad() + "qib_SingleUser00.zip", "");
    EXPECT_EQ(qib::neue_kennung(ziel.pfad(), "SingleUser", frei), "01.zip");
    EXPECT_EQ(qib::neue_kennung(ziel.pfad(), "Other", frei), "00.zip");

    // Ten tags in use: the eleventh is 010.zip, not 10.zip.
    for (int n = 1; n < 10; ++n)
        belegt.insert("0" + QByteArray::number(n) + ".zip");
    EXPECT_EQ(qib::neue_kennung(ziel.pfad(), "SingleUser", frei), "010.zip");

    // The configuration name is made safe for the leftover check.
    qib::schreibe_datei_atomar(ziel.pfad() + "qib_Max_M00.zip", "");
    EXPECT_EQ(qib::neue_kennung(ziel.pfad(), "Max M", [](auto&) { return true; }), "01.zip");
}

TEST(ArchiveNaming, SchreibtestCreatesTheFolderAndLeavesNoFile) {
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
