// Guards user.ini: the profile semantics of reading, and that a change touches only its own
// lines, so that one configuration's save leaves the others' sections byte for byte.
#include "config/IniDatei.h"

#include "config/DateiZugriff.h"
#include "support/TempOrdner.h"

#include <gtest/gtest.h>

namespace {

using qib::IniDatei;

class IniDateiTest : public ::testing::Test {
protected:
    // A null array writes nothing, so the IniDatei starts over a missing file. An empty but
    // non-null array writes an empty file.
    IniDatei mit(const QByteArray& text) {
        if (!text.isNull())
            qib::schreibe_datei_atomar(pfad, text);
        return IniDatei(pfad);
    }
    QByteArray aufPlatte() { return qib::lies_datei(pfad).value_or("<missing>"); }

    qibtest::TempOrdner dir;
    QByteArray pfad = dir.pfad() + "user.ini";
};

TEST_F(IniDateiTest, ReadsWithProfileSemantics) {
    // The lookups show the reading rules. Section and key names match without regard to case.
    // Spaces around keys, values and section names are trimmed. A matched pair of double quotes is
    // stripped, but a lone opening quote is kept. The first occurrence of a key wins. Lines may
    // end in LF only. A later section of the same name is not searched, so Password gives the
    // default.
    const IniDatei ini = mit("; note\r\n"
                             "[SingleUser]\r\n"
                             "TargetPath=/srv/QIBSave/\r\n"
                             "  ExtractPath  =  /home/anna/wieder  \r\n"
                             "Quoted=\"a b\"\r\n"
                             "Half=\"a b\r\n"
                             "Empty=\r\n"
                             "TargetPath=second occurrence\r\n"
                             "[  other  ]\n"
                             "targetpath=other\n"
                             "[singleuser]\r\n"
                             "Password=later section of the same name\r\n");
    struct {
        const char *abschnitt, *schluessel, *erwartet;
    } const faelle[] = {
        {"SingleUser", "TargetPath", "/srv/QIBSave/"},
        {"SINGLEUSER", "targetPATH", "/srv/QIBSave/"},
        {"SingleUser", "ExtractPath", "/home/anna/wieder"},
        {"SingleUser", "Quoted", "a b"},
        {"SingleUser", "Half", "\"a b"},
        {"SingleUser", "Empty", ""},
        {"SingleUser", "Password", "<default>"},
        {"other", "TargetPath", "other"},
        {"missing", "TargetPath", "<default>"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ini.lies(f.abschnitt, f.schluessel, "<default>"), QByteArray(f.erwartet))
            << f.abschnitt << "/" << f.schluessel;
    // Each section name is listed once, in the spelling of its first header.
    EXPECT_EQ(ini.abschnitte(), (QList<QByteArray>{"SingleUser", "other"}));
}

TEST_F(IniDateiTest, SavingOneConfigurationLeavesTheOtherByteForByte) {
    // Ben's section has LF endings, spaces around "=", a comment, quotes and a blank line. All of
    // it must come back byte for byte.
    const QByteArray ben = "[Ben]\nTargetPath = /mnt/ben/\n; Ben's own remark\nPassword=\"x\"\n\n";
    IniDatei ini = mit("[Anna]\r\nTargetPath=/alt/\r\nExtractPath=\r\n\r\n" + ben);
    // Writing in another case changes the existing line and keeps its key's spelling. New keys go
    // after the section's last key line with CRLF, before its blank line.
    ini.schreibe("anna", "targetpath", "/neu/");
    ini.schreibe("Anna", "Password", "abcd");
    ini.schreibe("Anna", "LastUpdate", "07.12.2026 00:41:24");
    ini.speichern();
    EXPECT_EQ(aufPlatte(), "[Anna]\r\nTargetPath=/neu/\r\nExtractPath=\r\nPassword=abcd\r\n"
                           "LastUpdate=07.12.2026 00:41:24\r\n\r\n" +
                               ben);
}

TEST_F(IniDateiTest, NewSectionsGoToTheEnd) {
    IniDatei leer = mit(QByteArray());
    leer.schreibe("SingleUser", "TargetPath", "/srv/QIBSave/");
    leer.schreibe("SingleUser", "Password", "");
    EXPECT_EQ(leer.inhalt(), "[SingleUser]\r\nTargetPath=/srv/QIBSave/\r\nPassword=\r\n");

    // The last line has no line end, so CRLF is added before the new section is appended.
    IniDatei ohneZeilenende = mit("[Anna]\nA=1");
    ohneZeilenende.schreibe("Ben", "A", "2");
    EXPECT_EQ(ohneZeilenende.inhalt(), "[Anna]\nA=1\r\n[Ben]\r\nA=2\r\n");
    ohneZeilenende.schreibe("Anna", "B", "3");
    EXPECT_EQ(ohneZeilenende.abschnitte(), (QList<QByteArray>{"Anna", "Ben"}));
    EXPECT_EQ(ohneZeilenende.lies("Anna", "B"), "3");
}

TEST_F(IniDateiTest, ErasingASectionRemovesItsLinesOnly) {
    // Every section matching "BEN" is removed, each up to the next header, including the comment
    // and the blank line after its keys. An unknown name changes nothing.
    IniDatei ini = mit("[Anna]\r\nA=1\r\n[Ben]\r\nB=2\r\n; about Ben\r\n\r\n[Carl]\r\nC=3\r\n"
                       "[ben]\r\nB=again\r\n");
    ini.loesche_abschnitt("BEN");
    EXPECT_EQ(ini.inhalt(), "[Anna]\r\nA=1\r\n[Carl]\r\nC=3\r\n");
    ini.loesche_abschnitt("nobody");
    EXPECT_EQ(ini.abschnitte(), (QList<QByteArray>{"Anna", "Carl"}));
}

TEST_F(IniDateiTest, NonUtf8BytesPassThrough) {
    // Bytes that are not UTF-8 in section names and values are compared and written unchanged.
    IniDatei ini = mit("[M\xfcller]\r\nTargetPath=/x/\xff/\r\n");
    EXPECT_EQ(ini.lies("M\xfcller", "TargetPath"), "/x/\xff/");
    ini.schreibe("M\xfcller", "TargetPath", "/y/\xfe/");
    EXPECT_EQ(ini.inhalt(), "[M\xfcller]\r\nTargetPath=/y/\xfe/\r\n");
}

} // namespace
