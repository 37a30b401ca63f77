// Guards the registry store: values live in group "1.0" of Morvane/QIBArchiver, and a DWORD that
// does not read as an unsigned 32-bit number counts as missing.
#include "platform/Registry.h"

#include <QSettings>
#include <gtest/gtest.h>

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

} // namespace
