// Guards the zip component against a fake library that replays scripted callbacks: the
// loader's version and entry-point checks, the command records it builds, the callback's
// events and answers, the checks and clean-up of each operation, and the message table.
#include "ZipCrafter.h"
#include "ZipTestSupport.h"
#include "support/Ladezustand.h"
#include "zip/ZipCommands.h"
#include "zip/ZipMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qib;
using namespace qib::test;

namespace {

// Both folders come from the build; the second is the one from which loading fails, as
// LoaderFailures shows.
const QByteArray kFakeDir = QIB_FAKEZIP_DIR;
const QByteArray kFakeNoExecDir = QIB_FAKEZIP_NOEXEC_DIR;

// EngineFixture brings engine, path(), write() and the messages list used below.
class FakeLibraryTest : public ::testing::Test, public EngineFixture {
protected:
    void SetUp() override {
        engine.setLibDirectory(kFakeDir);
        // The scripted library reads its callbacks from the first path and logs what it receives
        // to the second, so a test sets behaviour by writing script.txt and checks results in
        // log.txt.
        qputenv("QIB_FAKEZIP_SCRIPT", path("script.txt"));
        qputenv("QIB_FAKEZIP_LOG", path("log.txt"));
        // An empty script by default, so a test that writes none runs with no callbacks.
        script({});
        // Two entries give the directory read files to find.
        archive = write("QIB_Daten00.zip", craftZip({{"a.txt", "alpha"}, {"b.txt", "beta"}}));
    }
    void TearDown() override {
        qunsetenv("QIB_FAKEZIP_SCRIPT");
        qunsetenv("QIB_FAKEZIP_LOG");
    }
    void script(const QList<QByteArray>& lines) { write("script.txt", lines.join('\n') + '\n'); }
    // The fake's log since the last call.
    QList<QByteArray> log() {
        QFile file(QString::fromUtf8(path("log.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        file.remove();
        lines.removeAll(QByteArray());
        return lines;
    }
    // The first logged line with the prefix, or empty when none, which tells whether a command
    // reached the library.
    QByteArray logLine(const QByteArray& start) {
        for (const QByteArray& line : logged)
            if (line.startsWith(start))
                return line;
        return {};
    }
    // The library's records of the engine's answer to each callback, in order.
    QList<QByteArray> answers() {
        QList<QByteArray> result;
        for (const QByteArray& line : logged)
            if (line.startsWith("answer "))
                result.append(line);
        return result;
    }
    // Run-window settings of a backup.
    void backupSettings() {
        // These flags reappear in the command record, as update -1 and hidden -1.
        engine.AddOptions = AddDirNames | AddUpdate | AddHiddenFiles | AddSeparateDirs;
        engine.setPasswordReqCount(2);
        engine.setZipFileName(archive);
        engine.FSpecArgs = {"/daten/*.*"};
    }
    // Each run helper stores the log at once, so logLine and answers look only at that run.
    int addFiles() {
        const int result = engine.AddFiles();
        logged = log();
        return result;
    }
    int extractFiles() {
        const int result = engine.ExtractFiles();
        logged = log();
        return result;
    }
    int deleteEntries() {
        const int result = engine.DeleteEntries();
        logged = log();
        return result;
    }

    QByteArray archive;
    QList<QByteArray> logged;
};

// From the cases: version 169 runs neither command, 170 runs Delete but not Add, 172 runs both, so
// Add needs at least 172 and Delete at least 170. A refused Add sets 10605 and names the library
// file.
TEST_F(FakeLibraryTest, LibraryVersionsAreChecked) {
    struct Case {
        int version;
        bool addRuns;
        bool deleteRuns;
    };
    for (const Case c : {Case{169, false, false}, Case{170, false, true}, Case{172, true, true}}) {
        SCOPED_TRACE(c.version);
        script({"version " + QByteArray::number(c.version), "return 0"});
        backupSettings();
        addFiles();
        // A "zip version" line is logged only when a command reached the library.
        EXPECT_EQ(!logLine("zip version").isEmpty(), c.addRuns);
        if (!c.addRuns) {
            EXPECT_EQ(engine.LastErrorCode(), 10605);
            EXPECT_EQ(engine.LastMessage(), "Old Dll from " + kFakeDir + "/libqibzip.so");
        }
        engine.FSpecArgs = {"a.txt"};
        deleteEntries();
        EXPECT_EQ(!logLine("zip version").isEmpty(), c.deleteRuns);
        if (!c.deleteRuns) {
            EXPECT_EQ(engine.LastMessage(), "Old Dll from " + kFakeDir + "/libqibzip.so");
        }
        // The busy flag is cleared after refused runs too.
        EXPECT_FALSE(engine.ZipLibBusy());
    }
}

// The unzip minimum is raised above the library's 180, so Extract is refused with 10705 before any
// command is logged.
TEST_F(FakeLibraryTest, MinimumVersionAboveTheDefaultIsHonoured) {
    script({"version 180"});
    engine.setMinUnzLibVers(181);
    engine.setZipFileName(archive);
    extractFiles();
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_EQ(engine.LastErrorCode(), 10705);
}

TEST_F(FakeLibraryTest, LoaderFailures) {
    QList<int> codes;
    // codes collects LastErrorCode at each message, in the order of reporting.
    engine.OnMessage = [&](TZipEngine& e, int, const QByteArray&) {
        codes.append(e.LastErrorCode());
    };
    backupSettings();
    engine.setLibDirectory(kFakeNoExecDir);
    addFiles();
    // From that folder Add reports 10602 and then 10604, and the last message adds " unloaded".
    EXPECT_EQ(codes, (QList<int>{10602, 10604}));
    EXPECT_EQ(engine.LastMessage(), "QIBZIP nicht gefunden! unloaded");

    codes.clear();
    // A library that reports version 0 loads but gives only 10604, with no command logged.
    script({"version 0"});
    engine.setLibDirectory(kFakeDir);
    engine.FSpecArgs = {"/daten/*.*"};
    addFiles();
    EXPECT_EQ(codes, QList<int>{10604});
    EXPECT_TRUE(logged.isEmpty());

    codes.clear();
    // With no folder at all, Extract reports 10502 and 10704.
    engine.setLibDirectory("/gibt/es/nicht");
    engine.setZipFileName(archive);
    extractFiles();
    EXPECT_EQ(codes, (QList<int>{10502, 10704}));
    EXPECT_EQ(engine.LastMessage(), "QIBUNZ nicht gefunden!");
    EXPECT_FALSE(engine.UnzipLibBusy());
}

// Trace reports the load and Verbose the version and module used; the password keeps the
// unattended extract from adding its warning to texts.
TEST_F(FakeLibraryTest, TraceAndVerboseReportTheLoadedLibrary) {
    QList<QByteArray> texts;
    engine.OnMessage = [&](TZipEngine&, int, const QByteArray& text) { texts.append(text); };
    engine.Trace = true;
    engine.Verbose = true;
    engine.Password = "x";
    engine.setZipFileName(archive);
    extractFiles();
    const QByteArray module = kFakeDir + "/libqibunz.so";
    EXPECT_EQ(texts, (QList<QByteArray>{"QIBUNZ geladen " + module,
                                        "Loaded QibUnz ver: 180 from " + module}));
}

// Traced: with libraries kept, three rounds of Add and Extract load each library once, 2 loads,
// while Verbose counts all 6 operations.
TEST_F(FakeLibraryTest, KeptLibrariesAreLoadedOnceAndUnloadedWhenReleased) {
    const QByteArray zipLibrary = kFakeDir + "/libqibzip.so";
    const QByteArray unzLibrary = kFakeDir + "/libqibunz.so";
    // Trace tells of each load, Verbose of the library each operation uses.
    int loads = 0;
    int operations = 0;
    engine.OnMessage = [&](TZipEngine&, int, const QByteArray& text) {
        loads += text.startsWith("QIBZIP geladen ") || text.startsWith("QIBUNZ geladen ");
        operations += text.startsWith("Loaded Qib");
    };
    engine.Trace = true;
    engine.Verbose = true;
    engine.Password = "x";
    engine.setKeepLibrariesLoaded(true);
    for (int folder = 0; folder < 3; ++folder) {
        backupSettings();
        addFiles();
        engine.setZipFileName(archive);
        extractFiles();
    }
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(operations, 6);
    EXPECT_TRUE(qibtest::geladen(zipLibrary));
    EXPECT_TRUE(qibtest::geladen(unzLibrary));
    // Releasing the hold unloads both libraries at once.
    engine.setKeepLibrariesLoaded(false);
    EXPECT_FALSE(qibtest::geladen(zipLibrary));
    EXPECT_FALSE(qibtest::geladen(unzLibrary));

    // Not held: each operation loads its library and unloads it at its end.
    backupSettings();
    addFiles();
    EXPECT_EQ(loads, 3);
    EXPECT_FALSE(qibtest::geladen(zipLibrary));

    // Released from a callback of the running command: unloaded once the command has returned.
    engine.setKeepLibrariesLoaded(true);
    bool loadedDuringCommand = false;
    engine.OnProgress = [&](TZipEngine& e, ProgressType, const QByteArray&, quint32) {
        // The release happens inside the callback while the library is still loaded; the unload
        // waits until the command has returned.
        e.setKeepLibrariesLoaded(false);
        loadedDuringCommand = qibtest::geladen(zipLibrary);
    };
    script({"callback 1 0 1 a.txt"});
    backupSettings();
    addFiles();
    EXPECT_TRUE(loadedDuringCommand);
    EXPECT_FALSE(qibtest::geladen(zipLibrary));

    // A library too old for the operation is unloaded at once, held or not.
    engine.OnProgress = {};
    engine.setKeepLibrariesLoaded(true);
    script({"version 171"});
    backupSettings();
    addFiles();
    EXPECT_EQ(engine.LastErrorCode(), 10605);
    EXPECT_FALSE(qibtest::geladen(zipLibrary));
}

// The "unz version" line shows that Extract reached the library through the relative folder.
TEST_F(FakeLibraryTest, LibDirectoryBeginningWithDotIsAlsoTriedBelowTheProgramFolder) {
    engine.setLibDirectory("./fakezip");
    engine.setZipFileName(archive);
    extractFiles();
    EXPECT_FALSE(logLine("unz version").isEmpty());
}

// Script lines read "callback type error size [name]", each answered by the engine in turn.
TEST_F(FakeLibraryTest, ProgressEvents) {
    QList<std::tuple<ProgressType, QByteArray, quint32>> events;
    engine.OnProgress = [&](TZipEngine&, ProgressType type, const QByteArray& name, quint32 size) {
        events.append({type, name, size});
    };
    // Traced: type 5 gives ProgressTotalFiles 3, 6 ProgressTotalSize 1000, 1 ProgressFileStart
    // with the name's trailing spaces removed, and 2 ProgressBytes 500. Type 3 turns its error
    // field into text through ProgressText: 7 becomes "Writing Central Directory", 12 "Progress
    // 12". "return 3" becomes ProcessedCount.
    script({"callback 5 0 3", "callback 6 0 1000", "callback 1 0 10 daten/a.txt  ",
            "callback 2 0 500", "callback 3 7 0", "callback 3 12 0", "return 3"});
    backupSettings();
    addFiles();
    using E = std::tuple<ProgressType, QByteArray, quint32>;
    EXPECT_EQ(events, (QList<E>{{ProgressTotalFiles, {}, 3},
                                {ProgressTotalSize, {}, 1000},
                                {ProgressFileStart, "daten/a.txt", 10},
                                {ProgressBytes, {}, 500},
                                {ProgressBatchEnd, "Writing Central Directory", 0},
                                {ProgressBatchEnd, "Progress 12", 0}}));
    EXPECT_EQ(engine.ProcessedCount(), 3);
    // Each answer starts with 0: none of these callbacks stopped the command.
    for (const QByteArray& answer : answers())
        EXPECT_TRUE(answer.startsWith("answer 0 ")) << answer.constData();
}

// 1, 2, 6 and 7 have names; other positive codes read "Progress <n>", and 0 or negative codes give
// an empty text.
TEST_F(FakeLibraryTest, ProgressTexts) {
    EXPECT_EQ(TZipEngine::ProgressText(1), "Resetting Archive Bit");
    EXPECT_EQ(TZipEngine::ProgressText(2), "Copy file");
    EXPECT_EQ(TZipEngine::ProgressText(6), "Copying");
    EXPECT_EQ(TZipEngine::ProgressText(7), "Writing Central Directory");
    EXPECT_EQ(TZipEngine::ProgressText(3), "Progress 3");
    EXPECT_EQ(TZipEngine::ProgressText(0), QByteArray());
    EXPECT_EQ(TZipEngine::ProgressText(-4), QByteArray());
}

// The throw is caught in the callback: the first file start is answered -1 with action 1, which
// stops the command. Only two answers follow, that one and one for the callback the script sends
// after a stop.
TEST_F(FakeLibraryTest, RaisingHandlerStopsTheCommandAndNamesItself) {
    engine.OnProgress = [](TZipEngine&, ProgressType type, const QByteArray&, quint32) {
        if (type == ProgressFileStart)
            throw std::runtime_error("Platte voll");
    };
    script({"callback 1 0 10 a.txt", "callback 1 0 10 b.txt",
            "after-stop callback 4 9 0 abgebrochen", "return 0"});
    backupSettings();
    addFiles();
    ASSERT_EQ(answers().size(), 2);
    EXPECT_TRUE(answers().at(0).startsWith("answer -1 action 1"));
    // EventErrorText begins with a space, which gives the double space after "Event" in the
    // reported message.
    EXPECT_EQ(engine.EventErrorText(), " #1 \"Platte voll\"");
    EXPECT_EQ(messages.last(),
              std::make_pair(9, QByteArray("Exception in Event  #1 \"Platte voll\"")));
    // Code 9 from the message after the stop becomes both LastErrorCode and LastLibraryCode, and
    // CancelRequested is left false.
    EXPECT_EQ(engine.LastErrorCode(), 9);
    EXPECT_EQ(engine.LastLibraryCode(), 9);
    EXPECT_FALSE(engine.CancelRequested);
}

// Type 4 callbacks are messages passed on with the library's code. The last one sets the codes:
// LastLibraryCode keeps 1025 while LastErrorCode holds 1.
TEST_F(FakeLibraryTest, LibraryMessages) {
    // Nothing processed, so the directory is not read again (which would clear LastErrorCode).
    script({"callback 4 0 0 Hinweis", "callback 4 1025 0 Datei kann nicht gelesen werden",
            "return 0"});
    backupSettings();
    addFiles();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0), std::make_pair(0, QByteArray("Hinweis")));
    EXPECT_EQ(messages.at(1), std::make_pair(1025, QByteArray("Datei kann nicht gelesen werden")));
    EXPECT_EQ(engine.LastErrorCode(), 1);
    EXPECT_EQ(engine.LastLibraryCode(), 1025);
}

// A fault inside a library reads as an exception out of it would, with the library's words.
TEST_F(FakeLibraryTest, InternalErrorOfALibraryIsNamedAsAFatalError) {
    // Error field 19 in a message is taken as the internal error: the text gets the fatal prefix
    // naming the library, and the code becomes QIB_ERR_INTERNAL.
    script({"callback 4 19 0 Interner Fehler: Index 7", "return 0"});
    backupSettings();
    addFiles();
    const QByteArray zip = "Fataler Fehler in QIBZIP: Aktion abgebrochen! Interner Fehler: Index 7";
    EXPECT_EQ(messages.last(), std::make_pair(int(QIB_ERR_INTERNAL), zip));
    EXPECT_EQ(engine.LastMessage(), zip);
    EXPECT_EQ(engine.LastErrorCode(), QIB_ERR_INTERNAL);
    engine.setZipFileName(archive);
    // The same script under Extract names QIBUNZ instead.
    extractFiles();
    EXPECT_EQ(engine.LastMessage(),
              "Fataler Fehler in QIBUNZ: Aktion abgebrochen! Interner Fehler: Index 7");
    EXPECT_EQ(engine.LastLibraryCode(), QIB_ERR_INTERNAL);
}

// Type 8 is a password request: error field 0 makes it an extract request (isZip false), and size
// field 2 is the repeat count offered to the handler.
TEST_F(FakeLibraryTest, PasswordAnswers) {
    struct Case {
        const char* name;
        TPasswordButton action;
        QByteArray password;
        quint32 repeat;
        QByteArray expectedAnswer;
    };
    const QByteArray longPassword(100, 'p');
    // Traced answers: OK with 100 characters and repeat 20 gives error 1, size 15 and the first 80
    // characters; Cancel gives action 8, error 0, size 0 and the file name; Cancel all gives
    // action 0; Abort gives -1 in the first field.
    const Case cases[] = {
        {"long password, repeat 20", TPasswordButton::PasswordReplyOk, longPassword, 20,
         "answer 0 action 8 error 1 size 15 text \"" + QByteArray(80, 'p') + '"'},
        {"cancel with a text", TPasswordButton::PasswordReplyCancel, "geheim", 2,
         "answer 0 action 8 error 0 size 0 text \"a.txt\""},
        {"cancel all",
         TPasswordButton::PasswordReplyCancelAll,
         {},
         2,
         "answer 0 action 0 error 0 size 0 text \"a.txt\""},
        {"abort",
         TPasswordButton::PasswordReplyAbort,
         {},
         2,
         "answer -1 action 8 error 0 size 0 text \"a.txt\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool isZip = true;
        QByteArray forFile;
        quint32 offered = 0;
        engine.OnPasswordError = [&](TZipEngine&, bool IsZipAction, QByteArray& NewPassword,
                                     const QByteArray& ForFile, quint32& RepeatCount,
                                     TPasswordButton& Action) {
            isZip = IsZipAction;
            forFile = ForFile;
            offered = RepeatCount;
            NewPassword = c.password;
            RepeatCount = c.repeat;
            Action = c.action;
        };
        script({"callback 8 0 2 a.txt"});
        engine.setZipFileName(archive);
        extractFiles();
        EXPECT_FALSE(isZip);
        EXPECT_EQ(forFile, "a.txt");
        EXPECT_EQ(offered, 2u);
        EXPECT_EQ(answers(), QList<QByteArray>{c.expectedAnswer});
    }
}

// The engine is unattended by default, since the second part switches it off. Both requests get
// error 0, and the one with error field 1, an add request, reports that no add password was given.
TEST_F(FakeLibraryTest, OwnPasswordDialogs) {
    // Unattended: nothing is asked, the library gets no password.
    script({"callback 8 0 2 a.txt", "callback 8 1 2 b.txt"});
    engine.setZipFileName(archive);
    extractFiles();
    EXPECT_EQ(answers(), (QList<QByteArray>{"answer 0 action 8 error 0 size 0 text \"a.txt\"",
                                            "answer 0 action 8 error 0 size 0 text \"b.txt\""}));
    EXPECT_EQ(engine.LastMessage(), "Fehler - kein Passwort zum Hinzufügen angegeben!");

    // Attended: the add dialog asks twice and refuses two different texts; the extract dialog
    // offers "Alles abbrechen".
    engine.Unattended = false;
    // askPassword is called three times: twice for a.txt, where two different texts bring the
    // wrong-password notice and error 0, and once for b.txt, where "geheim" returns Alles
    // abbrechen and is answered with action 0.
    QList<QByteArray> typed{"eins", "zwei", "geheim"};
    QList<QList<TPasswordButton>> offered;
    zipUi().askPassword = [&](const QByteArray&, const QList<TPasswordButton>& buttons,
                              QByteArray& password) {
        offered.append(buttons);
        password = typed.takeFirst();
        return password == "geheim" ? TPasswordButton::PasswordReplyCancelAll
                                    : TPasswordButton::PasswordReplyOk;
    };
    QList<QByteArray> shown;
    zipUi().showMessage = [&](const QByteArray& text) { shown.append(text); };
    script({"callback 8 1 2 a.txt", "callback 8 0 2 b.txt"});
    engine.setZipFileName(archive);
    extractFiles();
    // zipUi is reset right after the run, so a failing check below cannot leave these hooks for
    // later tests.
    zipUi() = ZipUi{};
    EXPECT_EQ(answers(), (QList<QByteArray>{"answer 0 action 8 error 0 size 0 text \"a.txt\"",
                                            "answer 0 action 0 error 0 size 0 text \"b.txt\""}));
    EXPECT_TRUE(shown.contains("Fehler - falsches Passwort\nPasswort ignoriert!"));
    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered.at(2), (QList<TPasswordButton>{TPasswordButton::PasswordReplyOk,
                                                     TPasswordButton::PasswordReplyCancel,
                                                     TPasswordButton::PasswordReplyCancelAll}));
}

TEST_F(FakeLibraryTest, OtherCallbackActions) {
    engine.OnSetNewName = [](TZipEngine&, QByteArray& name, bool& changed) {
        name = "neu/" + name;
        changed = true;
    };
    // doExtract holds only when the found and expected CRC match; for c.txt 5 and 6 differ, so the
    // answer is error 0.
    engine.OnCRC32Error = [](TZipEngine&, const QByteArray&, quint32 found, quint32 expected,
                             bool& doExtract) { doExtract = found == expected; };
    int overwriteIndex = -1;
    bool older = false;
    engine.OnExtractOverwrite = [&](TZipEngine&, const QByteArray&, bool isOlder, bool& doOverwrite,
                                    int dirIndex) {
        older = isOlder;
        overwriteIndex = dirIndex;
        doOverwrite = true;
    };
    UnZipSkipTypes skip = SkipExists;
    engine.OnExtractSkipped = [&](TZipEngine&, const QByteArray&, UnZipSkipTypes type, int) {
        skip = type;
    };
    int ticks = 0;
    engine.OnTick = [&](TZipEngine&) { ++ticks; };
    // Traced: type 7 renames alt.txt and answers error 1 with the new name; type 9 gives error 0;
    // type 10 with error 65539 reaches the handler as isOlder true and index 3, answered size 1
    // for overwrite; type 11 with error 5 gives SkipPassword and LastErrorCode 5; type 0 calls
    // OnTick once.
    script({"callback 7 0 0 alt.txt", "callback 9 5 6 c.txt", "callback 10 65539 0 d.txt",
            "callback 11 5 5 e.txt", "callback 0 0 0"});
    engine.setZipFileName(archive);
    extractFiles();
    EXPECT_EQ(answers(), (QList<QByteArray>{"answer 0 action 7 error 1 size 0 text \"neu/alt.txt\"",
                                            "answer 0 action 9 error 0 size 6 text \"c.txt\"",
                                            "answer 0 action 10 error 65539 size 1 text \"d.txt\"",
                                            "answer 0 action 11 error 5 size 5 text \"e.txt\"",
                                            "answer 0 action 0 error 0 size 0 text \"\""}));
    EXPECT_TRUE(older);
    EXPECT_EQ(overwriteIndex, 3);
    EXPECT_EQ(skip, SkipPassword);
    EXPECT_EQ(engine.LastErrorCode(), 5);
    EXPECT_EQ(ticks, 1);

    // Without a handler a CRC mismatch is answered 2.
    engine.OnCRC32Error = nullptr;
    script({"callback 9 5 6 c.txt"});
    engine.setZipFileName(archive);
    extractFiles();
    EXPECT_EQ(answers(), QList<QByteArray>{"answer 0 action 9 error 2 size 6 text \"c.txt\""});
}

TEST_F(FakeLibraryTest, AddCommandWithTheBackupSettings) {
    backupSettings();
    engine.AddOptions |= AddEncrypt;
    engine.Password = "Geheim";
    engine.AddCompLevel = 6;
    // The quotes stay and "./" is removed, so each spec line carries '/daten/briefe/'.
    engine.RootDir = "'/daten/./briefe/'";
    // Spec prefixes, traced: ">" gives recurse 65535 and "|" recurse 0, both removed; "<Wort"
    // gives that spec its own password with encrypt 65535; an empty "<" leaves the name whole,
    // with password null and encrypt 0.
    engine.FSpecArgs = {"/daten/briefe/*.*", ">/daten/*.txt", "|/daten/*.txt", "/daten/a.txt<Wort",
                        "/daten/b.txt<"};
    engine.FSpecArgsExcl = {"/daten/*.tmp", "/daten/*.bak"};
    addFiles();
    EXPECT_EQ(logLine("zip version"), "zip version 180 owner 0 trace 0 verbose 0 check 7");
    EXPECT_EQ(
        logLine("zip password"),
        "zip password \"Geheim\" suffixes "
        "\".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:.jar\" "
        "encrypt -1 hidden -1");
    EXPECT_EQ(logLine("zip nodirentries"),
              "zip nodirentries 0 nodirnames 0 recurse 0 notsafe -1 move 0 delete 0 update -1 "
              "freshen 0 level 6 alwaystrue -1");
    EXPECT_EQ(logLine("zip file"),
              "zip file \"" + archive +
                  "\" temp null comment null allowundo -1 codepage 0 from \"\"");
    const QByteArray root = " root \"'/daten/briefe/'\"";
    const QList<QByteArray> specs{
        "spec \"/daten/briefe/*.*\" password \"Geheim\" encrypt -1 recurse 0" + root,
        "spec \"/daten/*.txt\" password \"Geheim\" encrypt -1 recurse 65535" + root,
        "spec \"/daten/*.txt\" password \"Geheim\" encrypt -1 recurse 0" + root,
        "spec \"/daten/a.txt\" password \"Wort\" encrypt 65535 recurse 0" + root,
        "spec \"/daten/b.txt<\" password null encrypt 0 recurse 0" + root,
        "exclude \"/daten/*.tmp\"",
        "exclude \"/daten/*.bak\""};
    // The first four lines are the command header (version, password, flags, file), so specs and
    // excludes start at the fifth.
    EXPECT_EQ(logged.mid(4), specs);
    // A run that reached the library empties both lists; ChecksBeforeAnyLibraryCall shows that a
    // refused run keeps them.
    EXPECT_TRUE(engine.FSpecArgs.isEmpty());
    EXPECT_TRUE(engine.FSpecArgsExcl.isEmpty());
}

TEST_F(FakeLibraryTest, AddCommandOtherFields) {
    backupSettings();
    engine.AddOptions = AddFreshen | AddRecurseDirs | AddSafe | AddMove | AddFromDate;
    engine.AddFrom = QDate(2024, 3, 7);
    engine.Password = QByteArray(90, 'x');
    engine.TempDir = "/tmp/qib";
    engine.CodePage = TCodePage::cpOEM;
    engine.HowToDelete = htdFinal;
    engine.AddStoreSuffixes = assGIF | assEXE | assEXT;
    engine.setExtAddStoreSuffixes("Doc;TXT");
    engine.Unattended = false;
    engine.OwnerWindow = &engine;
    addFiles();
    // owner becomes 1 once OwnerWindow is set.
    EXPECT_EQ(logLine("zip version"), "zip version 180 owner 1 trace 0 verbose 0 check 7");
    // The header password is cut to 81 characters while the spec keeps all 90; the suffixes are
    // gif and exe from the flags, then the extra ones lowercased with a dot.
    EXPECT_EQ(logLine("zip password"),
              "zip password \"" + QByteArray(81, 'x') +
                  "\" suffixes \".gif:.exe:.doc:.txt\" encrypt 0 hidden 0");
    // AddRecurseDirs gives recurse 65535, AddSafe notsafe 0, and level 9 is the default.
    EXPECT_EQ(logLine("zip nodirentries"),
              "zip nodirentries -1 nodirnames -1 recurse 65535 notsafe 0 move -1 delete 0 update 0 "
              "freshen -1 level 9 alwaystrue -1");
    // AddFrom is written as month, day and two-digit year; cpOEM is codepage 2 and htdFinal gives
    // allowundo 0.
    EXPECT_EQ(logLine("zip file"), "zip file \"" + archive +
                                       "\" temp \"/tmp/qib\" comment null allowundo 0 codepage 2 "
                                       "from \"03 07 24\"");
    EXPECT_EQ(logLine("spec"), "spec \"/daten/*.*\" password \"" + QByteArray(90, 'x') +
                                   "\" encrypt 0 recurse 65535 root null");
}

// Delete clears the add flags: recurse, move and freshen are 0, and encrypt is 0 despite
// AddEncrypt, while hidden stays -1. Specs go out as written, without prefix handling or a
// password.
TEST_F(FakeLibraryTest, DeleteCommand) {
    backupSettings();
    engine.AddOptions |= AddEncrypt | AddRecurseDirs | AddMove | AddFreshen;
    engine.Password = "Geheim";
    engine.FSpecArgs = {"a.txt", ">b.txt<x"};
    script({"return 2"});
    int dirUpdates = 0;
    engine.OnDirUpdate = [&](TZipEngine&) { ++dirUpdates; };
    deleteEntries();
    EXPECT_EQ(logLine("zip nodirentries"),
              "zip nodirentries 0 nodirnames 0 recurse 0 notsafe 0 move 0 delete -1 update 0 "
              "freshen 0 level 9 alwaystrue -1");
    EXPECT_EQ(
        logLine("zip password"),
        "zip password \"Geheim\" suffixes "
        "\".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:.jar\" "
        "encrypt 0 hidden -1");
    EXPECT_EQ(logged.mid(4),
              (QList<QByteArray>{"spec \"a.txt\" password null encrypt 0 recurse 0 root null",
                                 "spec \">b.txt<x\" password null encrypt 0 recurse 0 root null"}));
    // "return 2" becomes the processed count.
    EXPECT_EQ(engine.ProcessedCount(), 2);
    EXPECT_EQ(dirUpdates, 1); // the directory is read again after entries were processed
}

TEST_F(FakeLibraryTest, ExtractCommand) {
    engine.ExtrOptions = ExtrDirNames;
    engine.setPasswordReqCount(2);
    engine.Password = "Geheim";
    engine.ExtrBaseDir = "/wieder/";
    engine.setZipFileName(archive);
    engine.FSpecArgs.clear();
    extractFiles();
    // Without specifications the record carries specs 0, and base is the given folder.
    EXPECT_EQ(logLine("unz"), "unz version 180 owner 0 check 7 password \"Geheim\" test 0 update 0 "
                              "freshen 0 dirnames -1 overwrite 0 reqcount 2 file \"" +
                                  archive + "\" base \"/wieder/\" specs 0");

    // A "*.*" among the specs means the whole archive: specs 0, and the list is emptied all the
    // same.
    engine.FSpecArgs = {"*.*", "a.txt"};
    extractFiles();
    EXPECT_TRUE(logLine("unz").endsWith("specs 0"));
    EXPECT_TRUE(engine.FSpecArgs.isEmpty());

    engine.FSpecArgs = {"a.txt", "*.txt"};
    engine.ExtrOptions = ExtrOverWrite | ExtrFreshen | ExtrUpdate | ExtrTest;
    engine.ExtrBaseDir.clear();
    engine.Password.clear();
    // With a handler set, reqcount 2 goes out; the cleared password is written as "" and the
    // cleared folder as base null.
    engine.OnPasswordError = [](TZipEngine&, bool, QByteArray&, const QByteArray&, quint32&,
                                TPasswordButton&) {};
    extractFiles();
    EXPECT_EQ(logged,
              (QList<QByteArray>{"unz version 180 owner 0 check 7 password \"\" test -1 update -1 "
                                 "freshen 0 dirnames 0 overwrite -1 reqcount 2 file \"" +
                                     archive + "\" base null specs 2",
                                 "spec \"a.txt\"", "spec \"*.txt\""}));
}

// Unattended with no password and no handler, the library gets reqcount 0 and a warning is
// reported, while the property stays 2.
TEST_F(FakeLibraryTest, UnattendedExtractWithoutPasswordAsksNothing) {
    engine.setPasswordReqCount(2);
    engine.setZipFileName(archive);
    extractFiles();
    EXPECT_TRUE(logLine("unz").contains(" reqcount 0 "));
    EXPECT_EQ(
        messages.first(),
        std::make_pair(0, QByteArray("Warnung - Automatisches Entpacken : Möglicherweise wurden "
                                     "nicht alle Dateien entpackt!")));
    EXPECT_EQ(engine.PasswordReqCount(), 2u);
}

// Each refused case returns its id, sets LastErrorCode, makes no library call, leaves both lists
// as they were and ends with no operation active.
TEST_F(FakeLibraryTest, ChecksBeforeAnyLibraryCall) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<int()> run;
        int id;
    };
    // An archive holding only a directory entry, which Extract refuses with 11002.
    const QByteArray dirOnly = write("QIB_Ordner00.zip", craftZip({{"leer/", ""}}));
    // The first part of a multi-part set: its entries cannot be deleted (10402, no table text).
    const QByteArray firstPart =
        write("QIB_Teil00.zip", le32(0x08074b50) + craftZip({{"a.txt", "alpha"}}));
    const Case cases[] = {
        {"add without specifications",
         [&] {
             engine.setZipFileName(archive);
             engine.FSpecArgs.clear();
         },
         [&] { return addFiles(); }, 10301},
        {"add without archive name", [&] { engine.setZipFileName({}); }, [&] { return addFiles(); },
         10102},
        {"add encrypted unattended without password",
         [&] {
             engine.setZipFileName(archive);
             engine.AddOptions = AddEncrypt;
             engine.Password.clear();
         },
         [&] { return addFiles(); }, 10302},
        {"add to a split archive with update",
         [&] {
             engine.setZipFileName(archive);
             engine.AddOptions = AddDiskSpanErase | AddUpdate;
         },
         [&] { return addFiles(); }, 10303},
        {"delete without names",
         [&] {
             engine.setZipFileName(archive);
             engine.FSpecArgs.clear();
         },
         [&] { return deleteEntries(); }, 10401},
        {"delete from a missing archive", [&] { engine.setZipFileName(path("fehlt00.zip")); },
         [&] { return deleteEntries(); }, 10102},
        {"delete from a multi-part set", [&] { engine.setZipFileName(firstPart); },
         [&] { return deleteEntries(); }, 10402},
        {"extract from a missing archive", [&] { engine.setZipFileName(path("fehlt00.zip")); },
         [&] { return extractFiles(); }, 10102},
        {"extract from an archive of directories only", [&] { engine.setZipFileName(dirOnly); },
         [&] { return extractFiles(); }, 11002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same options and lists; specs is copied after prepare so the
        // check compares against what the case set.
        engine.AddOptions = {};
        engine.FSpecArgs = {"/daten/*.*"};
        engine.FSpecArgsExcl = {"/daten/*.tmp"};
        c.prepare();
        const QList<QByteArray> specs = engine.FSpecArgs;
        EXPECT_EQ(c.run(), c.id);
        EXPECT_EQ(engine.LastErrorCode(), c.id);
        EXPECT_TRUE(logged.isEmpty());
        EXPECT_EQ(engine.FSpecArgs, specs);
        EXPECT_EQ(engine.FSpecArgsExcl, QList<QByteArray>{"/daten/*.tmp"});
        EXPECT_FALSE(engine.OperationActive());
    }
}

TEST_F(FakeLibraryTest, AddAfterAFailedDirectoryReadLeavesTheArchiveAlone) {
    // 100 bytes of 'k' are no zip; the failed directory read is reported as 10102, and Add never
    // calls the library.
    const QByteArray damaged = write("QIB_Kaputt00.zip", QByteArray(100, 'k'));
    engine.setZipFileName(damaged);
    engine.FSpecArgs = {"/daten/*.*"};
    EXPECT_EQ(addFiles(), 10102);
    EXPECT_TRUE(logged.isEmpty());
}

// Any operation started from a callback returns -255 at once, while the running one goes on.
TEST_F(FakeLibraryTest, OperationStartedDuringAnotherReturnsMinus255) {
    QList<int> nested;
    engine.OnProgress = [&](TZipEngine& e, ProgressType, const QByteArray&, quint32) {
        e.FSpecArgs = {"x"};
        nested.append(e.AddFiles());
        nested.append(e.DeleteEntries());
        nested.append(e.ExtractFiles());
    };
    script({"callback 1 0 1 a.txt"});
    backupSettings();
    addFiles();
    // Three refusals while Add runs, and three more while Extract runs.
    EXPECT_EQ(nested, (QList<int>{-255, -255, -255}));
    engine.setZipFileName(archive);
    extractFiles();
    EXPECT_EQ(nested.size(), 6);
    EXPECT_EQ(nested.mid(3), (QList<int>{-255, -255, -255}));
    EXPECT_FALSE(engine.OperationActive());
    EXPECT_FALSE(engine.UnzipLibBusy());
}

// "throw" makes the library raise: Add returns 10101 and Extract 10501 with the fatal text, the
// busy flags are cleared and FSpecArgs is emptied.
TEST_F(FakeLibraryTest, ExceptionOutOfTheLibraryIsReportedAndCleanedUp) {
    script({"throw"});
    backupSettings();
    EXPECT_EQ(addFiles(), 10101);
    EXPECT_FALSE(engine.ZipLibBusy());
    EXPECT_TRUE(engine.FSpecArgs.isEmpty());
    engine.setZipFileName(archive);
    EXPECT_EQ(extractFiles(), 10501);
    EXPECT_FALSE(engine.UnzipLibBusy());
    EXPECT_EQ(engine.LastMessage(), "Fataler Fehler in QIBUNZ: Aktion abgebrochen!");
}

TEST_F(FakeLibraryTest, CancelButtonServedBetweenCallbacksStopsTheCommand) {
    // The timer runs while the engine serves events between callbacks; the flag set there turns
    // the next answer into -1, which ends the command after one answer, and the flag is reset
    // afterwards.
    QTimer::singleShot(0, [&] { engine.CancelRequested = true; });
    script({"callback 0 0 0", "callback 0 0 0"});
    backupSettings();
    addFiles();
    EXPECT_EQ(answers(), QList<QByteArray>{"answer -1 action 0 error 0 size 0 text \"\""});
    EXPECT_FALSE(engine.CancelRequested);
}

TEST_F(FakeLibraryTest, AfterCallbackHandlerReplacesEventProcessing) {
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    int calls = 0;
    // With OnAfterCallback set no events are served, so the timer waits until processEvents below;
    // abort on the second call turns that answer into -1, and the third callback is never
    // answered.
    engine.OnAfterCallback = [&](TZipEngine&, bool& abort) { abort = ++calls == 2; };
    script({"callback 0 0 0", "callback 0 0 0", "callback 0 0 0"});
    backupSettings();
    addFiles();
    EXPECT_FALSE(timerRan);
    EXPECT_EQ(answers().size(), 2);
    EXPECT_TRUE(answers().at(1).startsWith("answer -1"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerRan);
}

// fullPath resolves "." and "..", keeps a trailing slash, puts the current folder before relative
// paths, keeps surrounding single quotes and leaves an empty path empty.
TEST(ZipCommandsTest, FullPathOfTheBaseDirectory) {
    EXPECT_EQ(fullPath("/a/b/../c/"), "/a/c/");
    EXPECT_EQ(fullPath("/a/./b"), "/a/b");
    EXPECT_EQ(fullPath("rel/x"), QDir::currentPath().toUtf8() + "/rel/x");
    EXPECT_EQ(fullPath("'/a/./b/'"), "'/a/b/'");
    EXPECT_EQ(fullPath(""), "");
}

TEST(ZipEngineProperties, SetterRules) {
    TZipEngine engine;
    // The default is 1, and 20 is capped at 15.
    EXPECT_EQ(engine.PasswordReqCount(), 1u);
    engine.setPasswordReqCount(20);
    EXPECT_EQ(engine.PasswordReqCount(), 15u);
    engine.setPasswordReqCount(2);
    EXPECT_EQ(engine.PasswordReqCount(), 2u);

    // Minimum versions cannot go below 172.
    engine.setMinZipLibVers(100);
    EXPECT_EQ(engine.MinZipLibVers(), 172);
    engine.setMinZipLibVers(175);
    EXPECT_EQ(engine.MinZipLibVers(), 175);
    engine.setMinUnzLibVers(171);
    EXPECT_EQ(engine.MinUnzLibVers(), 172);

    // One trailing slash is removed; of two, one remains.
    engine.setLibDirectory("/opt/qib/lib/");
    EXPECT_EQ(engine.LibDirectory(), "/opt/qib/lib");
    engine.setLibDirectory("/opt/qib/lib//");
    EXPECT_EQ(engine.LibDirectory(), "/opt/qib/lib/");

    // The setter leaves VersionInfo at "1.72".
    engine.setVersionInfo("2.0");
    EXPECT_EQ(engine.VersionInfo(), "1.72");

    EXPECT_EQ(engine.AddCompLevel, 9);
    EXPECT_EQ(engine.HowToDelete, htdAllowUndo);
    EXPECT_EQ(engine.CodePage, TCodePage::cpAuto);
    // The default suffixes, joined with ":" and with no colon at the end.
    EXPECT_EQ(engine.storeSuffixText(),
              ".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:.jar");
}

TEST(ZipEngineProperties, ExtraStoreSuffixes) {
    TZipEngine engine;
    // ",", ";" and ":" all separate; names are lowercased, a missing dot is added and each ends in
    // ":". A non-empty list sets assEXT and is appended to storeSuffixText, and an empty one
    // clears assEXT.
    engine.setExtAddStoreSuffixes("Doc,txt");
    EXPECT_EQ(engine.ExtAddStoreSuffixes(), ".doc:.txt:");
    EXPECT_TRUE(engine.AddStoreSuffixes.testFlag(assEXT));
    EXPECT_TRUE(engine.storeSuffixText().endsWith(".jar:.doc:.txt"));
    engine.setExtAddStoreSuffixes(".MP3;ogg:.7z,");
    EXPECT_EQ(engine.ExtAddStoreSuffixes(), ".mp3:.ogg:.7z:");
    engine.setExtAddStoreSuffixes("");
    EXPECT_EQ(engine.ExtAddStoreSuffixes(), "");
    EXPECT_FALSE(engine.AddStoreSuffixes.testFlag(assEXT));
    // With no flags the text is empty.
    engine.AddStoreSuffixes = {};
    EXPECT_EQ(engine.storeSuffixText(), "");
}

TEST(ZipMessageTable, HoldsAllIdsWithTexts) {
    const QList<ZipMessageId> ids = ZipMessages::ids();
    // 101 ids from 10101 to 11047, each with a non-empty text.
    EXPECT_EQ(ids.size(), 101);
    EXPECT_EQ(qToUnderlying(ids.first()), 10101);
    EXPECT_EQ(qToUnderlying(ids.last()), 11047);
    for (const ZipMessageId id : ids)
        EXPECT_FALSE(ZipMessages::text(id).isEmpty()) << qToUnderlying(id);
    EXPECT_EQ(ZipMessages::text(ZipMessageId::ButtonOk), "&OK");
    // formatted puts the argument into the text.
    EXPECT_EQ(ZipMessages::formatted(ZipMessageId::UnknownDrive, "X:\\"),
              "Unbekanntes Laufwerk: X:\\");
}

TEST(ZipMessageTable, MissingTextsAndTheirFallbacks) {
    TZipEngine engine;
    engine.Unattended = true;
    QList<std::pair<int, QByteArray>> seen;
    engine.OnMessage = [&](TZipEngine&, int code, const QByteArray& text) {
        seen.append({code, text});
    };
    // 10402 has no text here, so the fallback line naming the id is reported, and the id still
    // becomes LastErrorCode.
    engine.ReportMessage(ZipMessageId::DeleteFromMultiPart);
    EXPECT_EQ(
        engine.LastMessage(),
        "The message table is probably not linked to the executable\nMissing String ID is: 10402");
    EXPECT_EQ(engine.LastErrorCode(), 10402);
    // An argument is added to the text; for NothingToAdd, OnMessage receives code 0.
    engine.ReportMessage(ZipMessageId::ZipTooOld, "/pfad/libqibzip.so");
    EXPECT_EQ(engine.LastMessage(), "Old Dll from /pfad/libqibzip.so");
    engine.ReportMessage(ZipMessageId::NothingToAdd, " (Detail)");
    EXPECT_EQ(seen.last(),
              std::make_pair(0, QByteArray("Fehler - keine Dateien zu packen! (Detail)")));

    // The exception built with true uses the same fallback for 10804, while the one built with a
    // text argument carries "SFX not supported" as Message.
    EXPECT_EQ(
        QByteArray(EZipEngine(ZipMessageId::SfxNotSupported, true).what()),
        "The message table is probably not linked to the executable\nMissing String ID is: 10804");
    EXPECT_EQ(EZipEngine(ZipMessageId::SfxNotSupported, QByteArray("x")).Message,
              "SFX not supported");
    const EZipEngine withArgument(ZipMessageId::DiskOfSet, QByteArray("7"));
    // Built with an argument, the exception is shown to the user; ReportException passes its id
    // 11038 to OnMessage and LastErrorCode.
    EXPECT_TRUE(withArgument.ShowToUser);
    engine.ReportException(withArgument);
    EXPECT_EQ(seen.last().first, 11038);
    EXPECT_EQ(engine.LastErrorCode(), 11038);
}

// A new engine is attended: only the first message is shown. The exception built with false is
// not, nor the message reported after Unattended is set.
TEST(ZipMessageTable, MessagesAreShownOnlyWhenAttended) {
    QList<QByteArray> shown;
    zipUi().showMessage = [&](const QByteArray& text) { shown.append(text); };
    TZipEngine engine;
    engine.ReportMessage(ZipMessageId::NothingToAdd);
    engine.ReportException(EZipEngine(ZipMessageId::NotAZipFile, false));
    engine.Unattended = true;
    engine.ReportMessage(ZipMessageId::NothingToDelete);
    zipUi() = ZipUi{};
    EXPECT_EQ(shown, QList<QByteArray>{"Fehler - keine Dateien zu packen!"});
}

// Only the outermost ZipWaitCursor shows and restores the cursor, and only while the application
// is in front.
TEST(ZipWaitCursorTest, OutermostLevelSetsAndRestoresOnlyInFront) {
    int shows = 0;
    int restores = 0;
    bool inFront = true;
    zipUi().applicationInFront = [&] { return inFront; };
    zipUi().showWaitCursor = [&] { ++shows; };
    zipUi().restoreCursor = [&] { ++restores; };
    {
        ZipWaitCursor outer;
        {
            ZipWaitCursor inner;
            EXPECT_EQ(shows, 1);
        }
        EXPECT_EQ(restores, 0);
    }
    EXPECT_EQ(restores, 1);
    inFront = false;
    { ZipWaitCursor hidden; }
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(restores, 1);

    // Reading a directory shows it for the time of the read.
    inFront = true;
    // Setting the archive name reads its directory, which shows and restores the cursor once more.
    EngineFixture fixture;
    fixture.engine.setZipFileName(fixture.write("a00.zip", craftZip({{"a.txt", "alpha"}})));
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(restores, 2);
    zipUi() = ZipUi{};
}

} // namespace
