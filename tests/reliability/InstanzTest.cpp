// Guards that one user runs the program once per program folder, with real processes: a second
// "/archive" while one runs ends with status 1 and one line on standard error and touches
// nothing; a lock left by a killed program is taken over; a second interactive start hands
// over to the first one and ends, and the first one, asked to end by the system (SIGTERM),
// saves before it ends. A save waits while another program (here or on another machine that
// shares the program folder) holds the folder's save lock.
#include "reliability/Sandkasten.h"

#include "config/DateiZugriff.h"
#include "platform/Speichersperre.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using namespace qibtest;

namespace {

class Instanz : public ::testing::Test {
protected:
    Instanz() {
        ::mkdir(laufzeit.constData(), 0700);
        s.ordner("A");
        // Enough data that a run lasts while the test looks at it.
        schreiben(s.daten + "/A/gross.bin", zufall(8 << 20, 3));
        s.konfiguration_schreiben();
    }
    ~Instanz() override {
        for (QProcess* p : {&erster})
            if (p->state() != QProcess::NotRunning) {
                ::kill(pid_t(p->processId()), SIGCONT);
                p->kill();
                p->waitForFinished();
            }
    }

    QProcessEnvironment umgebung(const QString& plattform = {}) const {
        QProcessEnvironment env = s.umgebung();
        env.insert("XDG_RUNTIME_DIR", QString::fromUtf8(laufzeit));
        if (!plattform.isEmpty())
            env.insert("QT_QPA_PLATFORM", plattform);
        return env;
    }
    void starten(QProcess& p, const QStringList& argumente, const QString& plattform = {}) const {
        p.setProcessEnvironment(umgebung(plattform));
        p.start(QIB_PROGRAMM, argumente);
        ASSERT_TRUE(p.waitForStarted());
    }
    // Waits until the first program holds its lock and listens.
    bool laeuft() const {
        const QDeadlineTimer frist(30000);
        while (!frist.hasExpired()) {
            const QList<QByteArray> namen = TempOrdner::eintraege_von(laufzeit);
            const auto endet = [&](const char* endung) {
                return std::any_of(namen.begin(), namen.end(),
                                   [&](const QByteArray& n) { return n.endsWith(endung); });
            };
            if (endet(".lock") && endet(".socket"))
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    Laufergebnis zweiter(const QStringList& argumente, const QString& plattform = {}) const {
        QProcess p;
        starten(p, argumente, plattform);
        Laufergebnis ergebnis;
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return ergebnis;
        }
        ergebnis.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        ergebnis.stderrText = p.readAllStandardError();
        return ergebnis;
    }

    Sandkasten s;
    QByteArray laufzeit = s.wurzel + "laufzeit";
    QProcess erster;
};

TEST_F(Instanz, ASecondArchiveWhileOneRunsEndsWithStatus1) {
    starten(erster, {"/archive"});
    ASSERT_TRUE(laeuft());
    // Held still, so that the first surely runs while the second starts.
    ASSERT_EQ(::kill(pid_t(erster.processId()), SIGSTOP), 0);
    const Laufergebnis zweit = zweiter({"/archive"});
    EXPECT_EQ(zweit.status, 1);
    EXPECT_EQ(zweit.stderrText, "QIB Archiver SE: Das Programm läuft bereits mit diesem "
                                "Programmordner. Die Sicherung wird nicht gestartet.\n");
    ASSERT_EQ(::kill(pid_t(erster.processId()), SIGCONT), 0);
    ASSERT_TRUE(erster.waitForFinished(300000));
    EXPECT_EQ(erster.exitCode(), 0) << erster.readAllStandardError().constData();
    EXPECT_EQ(archive_in(s.ziel).size(), 1);
    // Nothing of the program stays behind.
    EXPECT_TRUE(TempOrdner::eintraege_von(laufzeit).isEmpty());
}

TEST_F(Instanz, TheLockOfAKilledProgramIsTakenOver) {
    starten(erster, {"/archive"});
    ASSERT_TRUE(laeuft());
    erster.kill();
    erster.waitForFinished();
    const Laufergebnis danach = zweiter({"/archive"});
    EXPECT_EQ(danach.status, 0) << danach.stderrText.constData();
    EXPECT_EQ(archive_in(s.ziel).size(), 1);
}

TEST_F(Instanz, ASecondStartHandsOverAndTheFirstSavesWhenTheSystemEndsIt) {
    // The minimal platform shows windows without a display, so the interactive start runs.
    const QByteArray registry = s.wurzel + "home/.config/Morvane/QIBArchiver.conf";
    starten(erster, {}, "minimal");
    ASSERT_TRUE(laeuft());
    const Laufergebnis zweit = zweiter({}, "minimal");
    EXPECT_EQ(zweit.status, 0) << zweit.stderrText.constData();
    EXPECT_EQ(erster.state(), QProcess::Running);
    EXPECT_FALSE(qib::lies_datei(registry).value_or("").contains("Width="));

    // The session ends: the first saves (the window placement, too) and ends normally.
    ASSERT_EQ(::kill(pid_t(erster.processId()), SIGTERM), 0);
    ASSERT_TRUE(erster.waitForFinished(30000));
    EXPECT_EQ(erster.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(erster.exitCode(), 0);
    EXPECT_TRUE(qib::lies_datei(registry).value_or("").contains("Width=")) << registry.constData();
    EXPECT_TRUE(s.konfiguration_lesen().baumGeladen);
}

TEST_F(Instanz, ASaveWaitsWhileAnotherProgramSavesIntoTheFolder) {
    const QByteArray vorher = qib::lies_datei(s.programm + "user.ini").value_or("");
    std::optional<qib::Speichersperre> andere(std::in_place, s.programm);
    // The test driver loads and saves the configuration as the program does when it ends.
    QProcess speichern;
    speichern.setProcessEnvironment(umgebung());
    speichern.start(QIB_TESTLAUF, {"speichern", "2"});
    ASSERT_TRUE(speichern.waitForStarted());
    EXPECT_FALSE(speichern.waitForFinished(1500));
    EXPECT_EQ(qib::lies_datei(s.programm + "user.ini").value_or(""), vorher);
    andere.reset();
    ASSERT_TRUE(speichern.waitForFinished(30000));
    EXPECT_EQ(speichern.exitCode(), 0) << speichern.readAllStandardError().constData();
    // The first of its two saves changed the restore folder, the second wrote it back.
    EXPECT_EQ(s.konfiguration_lesen().benutzer.ExtractPath, s.wieder);
    EXPECT_FALSE(qib::datei_existiert(s.programm + "qibarchiver.lock"));
}

} // namespace
