// Guards the program's place among other processes: the system's end requests (SIGTERM,
// SIGHUP, SIGINT) reach the user-interface thread as a signal, only the first program of a
// user and program folder runs and a later one reaches it, and the save lock of a program
// folder waits for its holder, takes over one left by a dead program, and gives up with a
// message on one that another machine holds. The whole program under these is run in
// tests/reliability.
#include "platform/Einzelinstanz.h"
#include "platform/Endesignale.h"
#include "platform/Speichersperre.h"

#include "config/DateiZugriff.h"
#include "support/TempOrdner.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace qib;

TEST(Endesignale, EachEndRequestArrivesOnTheEventLoop) {
    const Endesignale signale;
    QSignalSpy empfangen(&signale, &Endesignale::empfangen);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        ASSERT_EQ(::raise(signal), 0); // without the handler this would end the test
        ASSERT_TRUE(empfangen.wait(5000)) << signal;
        EXPECT_EQ(empfangen.takeFirst().at(0).toInt(), signal);
    }
}

class Prozesse : public ::testing::Test {
protected:
    void SetUp() override {
        vorher = qgetenv("XDG_RUNTIME_DIR");
        ::mkdir((temp.pfad() + "laufzeit").constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", temp.pfad() + "laufzeit");
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", vorher); }
    qibtest::TempOrdner temp;
    QByteArray vorher;
};

TEST_F(Prozesse, OnlyTheFirstInstanceRunsAndALaterOneReachesIt) {
    Einzelinstanz erste(temp.pfad() + "programm/");
    ASSERT_TRUE(erste.erste());
    QSignalSpy nachVorne(&erste, &Einzelinstanz::nach_vorne);
    {
        const Einzelinstanz zweite(temp.pfad() + "programm/");
        EXPECT_FALSE(zweite.erste());
        EXPECT_TRUE(zweite.nach_vorne_bitten());
        EXPECT_TRUE(nachVorne.wait(5000));
        // Another program folder is another program.
        const Einzelinstanz andere(temp.pfad() + "anderes/");
        EXPECT_TRUE(andere.erste());
    }
    EXPECT_EQ(nachVorne.size(), 1);
}

TEST_F(Prozesse, TheLockOfAProgramThatDiedIsTakenOver) {
    // A child takes the lock and dies without giving it back.
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        const Einzelinstanz tot(temp.pfad() + "programm/");
        ::_exit(tot.erste() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Einzelinstanz(temp.pfad() + "programm/").erste());
}

// The single-instance lock is taken the same way (sperre_nehmen).
TEST_F(Prozesse, ALockFileThatNamesNoOwnerIsTakenOverUnlessSomeoneHoldsIt) {
    // A program that died between making the lock file and writing its name into it.
    const QByteArray datei = temp.pfad() + "qibarchiver.lock";
    schreibe_datei_atomar(datei, {});
    const int fd = ::open(datei.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0); // ... or one that is writing it right now
    EXPECT_THROW(Speichersperre(temp.pfad(), 0), std::runtime_error);
    ::close(fd);
    EXPECT_NO_THROW(Speichersperre(temp.pfad(), 0));
}

TEST_F(Prozesse, TheSaveLockWaitsForItsHolder) {
    const QByteArray ordner = temp.pfad();
    std::optional<Speichersperre> erste(std::in_place, ordner);
    EXPECT_TRUE(datei_existiert(ordner + "qibarchiver.lock"));
    std::thread freigabe([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        erste.reset();
    });
    EXPECT_NO_THROW(Speichersperre{ordner});
    freigabe.join();
    EXPECT_FALSE(datei_existiert(ordner + "qibarchiver.lock"));
}

TEST_F(Prozesse, TheSaveLockOfAnotherMachineIsNotBroken) {
    // Held by a program on another machine that shares the folder: its process cannot be
    // asked, so only age makes the lock stale.
    const QByteArray ordner = temp.pfad();
    schreibe_datei_atomar(ordner + "qibarchiver.lock", "4711\nqibarchiver\nanderer-rechner\n");
    try {
        const Speichersperre sperre(ordner, 300);
        ADD_FAILURE() << "lock taken";
    } catch (const std::runtime_error& fehler) {
        EXPECT_TRUE(QByteArray(fehler.what()).contains("anderen Programm")) << fehler.what();
    }
    // One left by a program of this machine that is gone is taken over at once.
    const QByteArray hier = QSysInfo::machineHostName().toUtf8();
    schreibe_datei_atomar(ordner + "qibarchiver.lock", "999999999\nqibarchiver\n" + hier + "\n");
    EXPECT_NO_THROW(Speichersperre(ordner, 0));
}

} // namespace
