// Guards the autostart entry and the desktop link: the quoting of the program path in Exec=,
// writing, reading and deleting the entry in a temporary configuration folder, and a second
// link of the same name replacing the first. Nothing here reaches the real home.
#include "platform/Starteintraege.h"

#include "support/TempOrdner.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace qib;

// Returns the file's bytes, or the marker "<fehlt>" when it cannot be opened, so a missing file
// fails a comparison with a readable value instead of an empty array.
QByteArray lies(const QByteArray& pfad) {
    QFile f(QFile::decodeName(pfad));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Each test gets its own temporary folder; the old XDG_CONFIG_HOME is captured when the fixture is
// constructed, before SetUp replaces it, and TearDown puts it back.
struct Starteintraege : ::testing::Test {
    qibtest::TempOrdner temp;
    QByteArray vorherConfig = qgetenv("XDG_CONFIG_HOME");
    void SetUp() override { qputenv("XDG_CONFIG_HOME", temp.pfad() + "config"); }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", vorherConfig); }
};

// The program path is always quoted and the arguments follow it unquoted; inside the quotes a
// double quote, backtick, dollar and backslash each get a backslash, and a percent sign is
// doubled.
TEST(ExecZeile, QuotesTheProgramPathAsDesktopEntriesRequire) {
    struct Fall {
        const char* programm;
        const char* erwartet;
    } faelle[] = {
        {"/opt/qib/qibarchiver", R"("/opt/qib/qibarchiver" /archive)"},
        {"/home/anna/Meine Programme/qibarchiver",
         R"("/home/anna/Meine Programme/qibarchiver" /archive)"},
        {R"(/x/a"b`c$d\e/q)", R"("/x/a\"b\`c\$d\\e/q" /archive)"},
        {"/x/100%/q", R"("/x/100%%/q" /archive)"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(exec_zeile(f.programm, "/archive"), QByteArray(f.erwartet)) << f.programm;
}

// The entry lies under XDG_CONFIG_HOME/autostart, and lesen yields just the Exec value, empty
// while no entry exists.
TEST_F(Starteintraege, AutostartEntryIsWrittenReadRewrittenAndDeleted) {
    EXPECT_EQ(Autostart::datei(), temp.pfad() + "config/autostart/QIBArchiver.desktop");
    EXPECT_TRUE(Autostart::lesen().isEmpty());

    Autostart::schreiben("/alt/qibarchiver");
    EXPECT_EQ(Autostart::lesen(), QByteArray(R"("/alt/qibarchiver" /archive)"));
    const QByteArray inhalt = lies(Autostart::datei());
    EXPECT_TRUE(inhalt.startsWith("[Desktop Entry]\n")) << inhalt.constData();
    EXPECT_TRUE(inhalt.contains("\nType=Application\n"));

    // A moved program rewrites the entry with its new path; a backslash is doubled in the file.
    Autostart::schreiben(R"(/neu/a\b/qibarchiver)");
    // The path holds one backslash: Exec quoting makes it two, and the file's own value escaping
    // doubles each again, so four stand in the file.
    EXPECT_TRUE(lies(Autostart::datei()).contains(R"(Exec="/neu/a\\\\b/qibarchiver" /archive)"));

    Autostart::loeschen();
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(Autostart::datei())));
    EXPECT_TRUE(Autostart::lesen().isEmpty());
    Autostart::loeschen(); // a missing entry is no failure
}

// Only the Exec key of the [Desktop Entry] group counts, so an empty value there leaves the entry
// missing even though another group has a non-empty Exec.
TEST_F(Starteintraege, EntryWithoutExecLineCountsAsMissing) {
    Autostart::schreiben("/p/q");
    QFile f(QFile::decodeName(Autostart::datei()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nType=Application\nExec=\n[Other]\nExec=/x\n");
    f.close();
    EXPECT_TRUE(Autostart::lesen().isEmpty());
}

// Writing the same name twice leaves a single file holding only the second call's program and
// folder, and the owner may execute it.
TEST_F(Starteintraege, ASecondLinkOfTheSameNameReplacesTheFirst) {
    const QByteArray desktop = temp.pfad() + "Schreibtisch";
    const QByteArray name = "Archivieren und Herunterfahren oder Neu starten";
    desktop_verknuepfung_schreiben(desktop, name, "/alt/qibarchiver", "/alt/",
                                   "/archive /askreboot");
    desktop_verknuepfung_schreiben(desktop, name, "/opt/qibarchiver", "/opt/",
                                   "/archive /askreboot");

    EXPECT_EQ(qibtest::TempOrdner::eintraege_von(desktop), QList<QByteArray>{name + ".desktop"});
    const QByteArray link = desktop + "/" + name + ".desktop";
    EXPECT_EQ(lies(link), "[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Archivieren und Herunterfahren oder Neu starten\n"
                          "Exec=\"/opt/qibarchiver\" /archive /askreboot\n"
                          "Path=/opt/\n"
                          "Terminal=false\n");
    EXPECT_TRUE(QFileInfo(QFile::decodeName(link)).permissions() & QFileDevice::ExeOwner);
}

// Both a regular file and an empty string given as the desktop folder make the write throw
// std::runtime_error.
TEST_F(Starteintraege, ALinkThatCannotBeWrittenThrows) {
    // A file where the desktop folder should be.
    const QByteArray kein_ordner = temp.pfad() + "datei";
    QFile f(QFile::decodeName(kein_ordner));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_THROW(desktop_verknuepfung_schreiben(kein_ordner, "x", "/p", "/", "/archive"),
                 std::runtime_error);
    EXPECT_THROW(desktop_verknuepfung_schreiben("", "x", "/p", "/", "/archive"),
                 std::runtime_error);
}

// The old value is restored after the check; EXPECT_EQ does not abort the test, so the restore
// still runs when the comparison fails.
TEST_F(Starteintraege, DesktopFolderComesFromXdgDesktopDir) {
    const QByteArray vorher = qgetenv("XDG_DESKTOP_DIR");
    qputenv("XDG_DESKTOP_DIR", temp.pfad() + "Arbeitsflaeche");
    EXPECT_EQ(desktop_ordner(), temp.pfad() + "Arbeitsflaeche");
    qputenv("XDG_DESKTOP_DIR", vorher);
}

} // namespace
