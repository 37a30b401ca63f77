// The structural cases beside the unzip fuzz target: every size, count and offset field of a
// sample archive at its edge values, each tested and extracted. Each must end in a message or
// in the archive's files as they are; none may crash, hang, write outside the base folder or
// leave a temporary file.
#include "StructuralCases.h"
#include "ZipLibTestSupport.h"

#include <gtest/gtest.h>

using namespace qib::ziplibtest;
using namespace qib::structuralcases;

namespace {

bool anyError(const CallbackLog& log) {
    const auto codes = log.messageCodes();
    return std::any_of(codes.begin(), codes.end(), [](int code) { return code != 0; });
}

std::vector<std::string> contents(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> out;
    for (const auto& [name, content] : files)
        out.push_back(content);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(UnzipStructuralTest, EveryFieldAtItsEdgesEndsInAMessageOrTheFiles) {
    const SampleArchive sample = sampleArchive();
    const auto cases = structuralCases(sample);
    RecordProperty("cases", static_cast<int>(cases.size()));
    TempFolder temp;
    const std::string archive = temp / "probe.zip";
    const std::string base = temp / "ziel";
    size_t clean = 0;
    for (const StructuralCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(archive, c.bytes);
        ExtractOptions options;
        options.password = sample.password;
        options.test = true;
        CallbackLog tested;
        const int32_t testedCount = unzExtract(archive, base, options, tested);
        EXPECT_TRUE(anyError(tested) || testedCount == static_cast<int32_t>(sample.entryCount))
            << tested.dump();

        options.test = false;
        CallbackLog log;
        const int32_t done = unzExtract(archive, base, options, log);
        const auto restored =
            fs::exists(base) ? treeContents(base) : decltype(treeContents(base)){};
        for (const auto& [name, content] : restored)
            EXPECT_EQ(name.find(".qibunz-"), std::string::npos) << name;
        if (!anyError(log)) {
            // A clean result: every file whole. A shorter name length makes another, sound
            // archive (the rest of the name becomes the comment), so names may differ.
            ++clean;
            EXPECT_EQ(done, static_cast<int32_t>(sample.entryCount)) << log.dump();
            EXPECT_EQ(contents(restored), contents(sample.files)) << log.dump();
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()),
                  fs::exists(base) ? 2 : 1)
            << "written beside the base folder";
        fs::remove_all(base);
    }
    // The sample itself is sound, and not every edge value is damage.
    EXPECT_GT(clean, 0u);
    EXPECT_LT(clean, cases.size());
}

TEST(UnzipStructuralTest, TheSampleArchiveIsWhole) {
    const SampleArchive sample = sampleArchive();
    TempFolder temp;
    writeFile(temp / "probe.zip", sample.bytes);
    CallbackLog log;
    ExtractOptions options;
    options.password = sample.password;
    EXPECT_EQ(unzExtract(temp / "probe.zip", temp / "ziel", options, log), 2) << log.dump();
    EXPECT_FALSE(anyError(log)) << log.dump();
    std::string out;
    if (haveTool("unzip")) {
        EXPECT_EQ(
            runCommand("unzip -tq -P " + sample.password + " " + shellQuoted(temp / "probe.zip"),
                       &out),
            0)
            << out;
    }
}

} // namespace
