// Guards the shutdown request's test seam: with QIB_SHUTDOWN_LOG set the flags are only
// appended to that file, one decimal line per request, and no flags ask for nothing. The real
// request to systemd-logind is never made by a test.
#include "platform/Systemende.h"

#include "support/TempOrdner.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace qib;

TEST(Systemende, RequestsAreRecordedWhenTheLogIsSet) {
    ASSERT_TRUE(qEnvironmentVariableIsSet("QIB_SHUTDOWN_LOG")) << "tests must never shut down";
    const QByteArray vorher = qgetenv("QIB_SHUTDOWN_LOG");
    qibtest::TempOrdner temp;
    const QByteArray log = temp.pfad() + "shutdown.log";
    qputenv("QIB_SHUTDOWN_LOG", log);

    EXPECT_EQ(systemende_anfordern(0), Systemende::Keines);
    EXPECT_EQ(systemende_anfordern(8), Systemende::Protokolliert);
    EXPECT_EQ(systemende_anfordern(9), Systemende::Protokolliert);
    EXPECT_EQ(systemende_anfordern(2), Systemende::Protokolliert);
    QFile f(QFile::decodeName(log));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("8\n9\n2\n"));

    // A log that cannot be written still keeps the request from the system.
    qputenv("QIB_SHUTDOWN_LOG", temp.pfad() + "fehlt/shutdown.log");
    EXPECT_EQ(systemende_anfordern(8), Systemende::Protokolliert);
    qputenv("QIB_SHUTDOWN_LOG", vorher);
}

} // namespace
