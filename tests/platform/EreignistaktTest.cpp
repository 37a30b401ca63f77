// Guards the rate at which loops process window events: at once the first time, then not
// again before the interval is over.

#include "platform/Ereignistakt.h"

#include <gtest/gtest.h>

#include <thread>

using namespace qib;

TEST(Ereignistakt, DueAtFirstThenOnlyAfterTheInterval) {
    Ereignistakt takt;
    EXPECT_EQ(takt.rest().count(), 0);
    EXPECT_TRUE(takt.faellig());
    EXPECT_FALSE(takt.faellig());
    EXPECT_GT(takt.rest().count(), 0);
    EXPECT_LE(takt.rest(), Ereignistakt::Abstand);
    std::this_thread::sleep_for(Ereignistakt::Abstand + std::chrono::milliseconds{5});
    EXPECT_EQ(takt.rest().count(), 0);
    EXPECT_TRUE(takt.faellig());
    EXPECT_FALSE(takt.faellig());
}
