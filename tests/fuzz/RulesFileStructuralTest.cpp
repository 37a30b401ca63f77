// The structural case beside the rules file's fuzz entry: the file's one count, the number of
// rules on its first line, at 0, 1, just below, at and just above the rules present and the
// most a list holds, at the int limit and at its maximum, each run through the fuzz entry and
// its checks: the file loads into a list that writes and reads back the same, or is refused.
#include "FuzzEntryInChild.h"
#include "StructuralCases.h"
#include "rules/Sonderregeln.h"

#include <gtest/gtest.h>

using namespace qib::structuralcases;
using qib::test::runFuzzEntryInChild;

namespace {

TEST(RulesFileStructuralTest, TheRuleCountAtItsEdgesLoadsSoundlyOrIsRefused) {
    // One rule more than a list holds, so that the list's limit lies among the counts present.
    const int rules = qib::TSonderregelListe::MaxAnzahl + 1;
    SampleWriter sample;
    sample.decimalField("count", rules, {uint64_t{qib::TSonderregelListe::MaxAnzahl}});
    sample.bytes += "\r\n";
    for (int i = 0; i < rules; ++i) {
        char guid[40];
        std::snprintf(guid, sizeof guid, "{%08X-0000-0000-0000-000000000000}", i);
        sample.bytes +=
            "Regel " + std::to_string(i) + "\r\n" + guid + "\r\n*." + std::to_string(i) + "\r\n";
    }
    ASSERT_EQ(runFuzzEntryInChild(sample.bytes), 0);
    const auto cases = structuralCases(sample.bytes, sample.fields);
    RecordProperty("cases", static_cast<int>(cases.size()));
    for (const StructuralCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runFuzzEntryInChild(c.bytes), 0);
    }
}

} // namespace
