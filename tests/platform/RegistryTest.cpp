// Guards the registry store: values live in group "1.0" of Morvane/QIBArchiver, and a DWORD that
// does not read as an unsigned 32-bit number counts as missing.
#include "platform/Registry.h"

#include <QFile>
#include <QSettings>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// ctest runs test binaries side by side; this one keeps its registry values in a folder of its own.
const bool eigeneRegistry = [] {
    qputenv("XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME") + "/platform_tests");
    return true;
}();

TEST(Registry, ValuesLiveInGroupOneZeroAndDwordsMustBeNumbers) {
    QSettings roh("Morvane", "QIBArchiver");
    roh.clear();
    {
        qib::Registry registry;
        registry.setText("UserID", "Max Muster");
        registry.setDword("Left", 4294967196u);
        ASSERT_TRUE(registry.schreiben());
    }
    roh.sync();
    EXPECT_EQ(roh.value("1.0/UserID").toString(), "Max Muster");
    roh.setValue("1.0/Width", "breit");
    roh.setValue("1.0/Height", "-3");
    roh.sync();

    const qib::Registry registry;
    EXPECT_EQ(registry.text("UserID"), "Max Muster");
    EXPECT_EQ(registry.dword("Left"), 4294967196u);
    EXPECT_FALSE(registry.dword("Width").has_value());
    EXPECT_FALSE(registry.dword("Height").has_value());
    EXPECT_FALSE(registry.text("Fehlt").has_value());
}

// Every start sets the values it read; an unchanged store must not be rewritten and synced.
TEST(Registry, SettingTheStoredValuesLeavesTheFileAlone) {
    QSettings roh("Morvane", "QIBArchiver");
    roh.clear();
    roh.setValue("1.0/UserID", "Max Muster");
    roh.setValue("1.0/Left", 17);
    roh.sync();
    const QByteArray datei = QFile::encodeName(roh.fileName());
    // An old time stamp: a rewrite gives the file a new one.
    const timespec frueher[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, datei.constData(), frueher, 0), 0);
    const auto geschrieben = [&datei] {
        struct stat info {};
        return ::stat(datei.constData(), &info) == 0 && info.st_mtim.tv_sec != 1000000000;
    };
    {
        qib::Registry registry;
        registry.setText("UserID", "Max Muster");
        registry.setDword("Left", 17);
        registry.entfernen("Fehlt");
        ASSERT_TRUE(registry.schreiben());
    }
    EXPECT_FALSE(geschrieben());
    {
        qib::Registry registry;
        registry.setDword("Left", 18);
        ASSERT_TRUE(registry.schreiben());
    }
    EXPECT_TRUE(geschrieben());
    EXPECT_EQ(qib::Registry().dword("Left"), 18u);
}

} // namespace
