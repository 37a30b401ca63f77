// Guards the unzip library against damaged and hostile archives: names that lead outside the
// base folder, links, entries sharing their data (zip bombs), lying sizes, broken directories
// and extra fields. None may crash it, write outside the base folder or write a damaged file.
// Names in the OEM code page of old MS-DOS and Windows tools become UTF-8.
#include "RawZip.h"
#include "ZipLibTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace qib::ziplibtest;

namespace {

// base lies two levels below the temporary folder, so a name that climbs out of it lands where
// written() still sees it.
class HostileArchiveTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string archive = temp / "boese.zip";
    std::string base = temp / "ziel/innen";
    CallbackLog log;

    // Clears the log first, so every message checked after a call comes from that extraction
    // alone.
    int32_t extractRaw(const std::string& bytes, ExtractOptions options = {}) {
        writeFile(archive, bytes);
        log.calls.clear();
        return unzExtract(archive, base, options, log);
    }
    // Everything written anywhere in the temporary folder except the archive.
    std::vector<std::pair<std::string, std::string>> written() {
        auto all = treeContents(temp.path().string());
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [](const auto& f) { return f.first == "boese.zip"; }),
                  all.end());
        return all;
    }
};

TEST_F(HostileArchiveTest, NamesLeadingOutsideTheBaseFolderAreRefused) {
    // The high byte of versionMadeBy is the host system, 0 for MS-DOS and 3 for Unix, in the zip
    // format. Backslash names are tried under both hosts, so the refusal cannot depend on whether
    // a backslash counts as a separator.
    const uint16_t dos = 0 << 8 | 20;
    const uint16_t unix = 3 << 8 | 20;
    struct Case {
        std::string name;
        uint16_t madeBy;
    };
    const std::vector<Case> cases = {
        {"../boese.txt", unix},
        {"a/../../boese.txt", unix},
        {"/tmp/qib-boese.txt", unix},
        {"C:\\boese.txt", dos},
        {"C:boese.txt", unix},
        {"a\\..\\..\\boese.txt", dos},
        {"a\\..\\..\\boese.txt", unix},
        {"\\boese.txt", dos},
        {std::string("gut\0.txt", 8), unix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawEntry bad{c.name, "boese"};
        bad.versionMadeBy = c.madeBy;
        RawEntry good{"gut.txt", "gut"};
        // The bad entry comes first and a good one follows it. A count of 1 shows that only the
        // bad entry is refused and the run goes on.
        EXPECT_EQ(extractRaw(buildZip({bad, good})), 1);
        EXPECT_TRUE(log.hasMessage(QIB_ERR_UNSAFE_NAME)) << log.dump();
        EXPECT_EQ(written(), (std::vector<std::pair<std::string, std::string>>{
                                 {"ziel/innen/gut.txt", "gut"}}));
        fs::remove_all(temp / "ziel");
    }
    // This path lies outside the temporary folder, which written() cannot see, so it is checked on
    // its own.
    EXPECT_FALSE(fs::exists("/tmp/qib-boese.txt"));
}

TEST_F(HostileArchiveTest, NoLinkIsCreatedAndNoneOnDiskIsFollowed) {
    RawEntry link{"verweis", "/etc/passwd"};
    // The upper 16 bits of the external attributes hold the Unix mode, and 0120777 is a symbolic
    // link's mode. symlink_status looks at the link itself, not at its target.
    link.externalAttributes = 0120777u << 16;
    EXPECT_EQ(extractRaw(buildZip({link})), 0);
    EXPECT_TRUE(log.hasMessage(QIB_ERR_SYMLINK));
    EXPECT_FALSE(fs::exists(fs::symlink_status(base + "/verweis")));

    // A link already in the base folder does not lead the file outside.
    fs::create_directories(temp / "draussen");
    fs::create_directories(base);
    // A directory link already inside base points outside. Writing through it has to fail with a
    // create error and leave the outside folder empty.
    fs::create_directory_symlink(temp / "draussen", base + "/ordner");
    EXPECT_EQ(extractRaw(buildZip({RawEntry{"ordner/datei.txt", "x"}})), 0);
    EXPECT_TRUE(log.hasMessage(QIB_ERR_CREATE)) << log.dump();
    EXPECT_TRUE(fs::is_empty(temp / "draussen"));

    // Nor does a link standing where the file goes: it is replaced, not written through.
    writeFile(temp / "draussen/ziel.txt", "bleibt");
    // With overwrite on, the link standing at the target name must be replaced by a regular file
    // holding "neu", while the file it pointed to keeps "bleibt".
    fs::create_symlink(temp / "draussen/ziel.txt", base + "/ziel.txt");
    ExtractOptions overwrite;
    overwrite.overwrite = true;
    EXPECT_EQ(extractRaw(buildZip({RawEntry{"ziel.txt", "neu"}}), overwrite), 1);
    EXPECT_EQ(readFile(temp / "draussen/ziel.txt"), "bleibt");
    EXPECT_EQ(readFile(base + "/ziel.txt"), "neu");
}

// Fifty more entries point at the first entry's local data (sameDataAs holds its index 0). Overlap
// refuses the whole archive, so even eins.txt is not written.
TEST_F(HostileArchiveTest, EntriesSharingDataAreRefusedAsAWhole) {
    RawEntry first{"eins.txt", std::string(1000, 'a'), 8};
    std::vector<RawEntry> entries = {first};
    for (int i = 0; i < 50; ++i) {
        RawEntry copy = first;
        copy.name = "kopie" + std::to_string(i) + ".txt";
        copy.sameDataAs = 0;
        entries.push_back(copy);
    }
    EXPECT_EQ(extractRaw(buildZip(entries)), 0);
    EXPECT_TRUE(log.hasMessage(QIB_ERR_OVERLAP));
    EXPECT_TRUE(written().empty());

    // Data that reach into the next entry overlap as well.
    RawEntry longer{"a.txt", "aaaa"};
    // Declaring 40 bytes for four bytes of data makes this entry's range run into b.txt's local
    // header.
    longer.compressedSize = 40;
    longer.uncompressedSize = 40;
    EXPECT_EQ(extractRaw(buildZip({longer, RawEntry{"b.txt", "bbbb"}})), 0);
    EXPECT_TRUE(log.hasMessage(QIB_ERR_OVERLAP));
}

TEST_F(HostileArchiveTest, LyingSizesAndBrokenDataWriteNoFile) {
    const std::string text = sampleText(100000, 1);
    struct Case {
        const char* why;
        RawEntry entry;
    };
    RawEntry smaller{"kleiner.txt", text, 8};
    smaller.uncompressedSize = 1000;
    RawEntry larger{"groesser.txt", text, 8};
    larger.uncompressedSize = 200000;
    RawEntry stored{"gespeichert.txt", text};
    stored.uncompressedSize = 50;
    RawEntry garbage{"kaputt.txt", randomBytes(5000, 2)};
    garbage.method = 8; // random bytes are no deflate stream
    garbage.compress = false;
    garbage.uncompressedSize = 5000;
    RawEntry beyond{"jenseits.txt", "x"};
    // A compressed size of 0x7FFFFFFF bytes, about 2 GiB, points far past the end of the file.
    beyond.compressedSize = 0x7FFFFFFF;
    const std::vector<Case> cases = {{"claims fewer bytes", smaller},
                                     {"claims more bytes", larger},
                                     {"stored sizes differ", stored},
                                     {"not a deflate stream", garbage},
                                     {"data beyond the archive", beyond}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const int32_t done = extractRaw(buildZip({c.entry, RawEntry{"gut.txt", "gut"}}));
        // gut.txt may or may not follow the damaged entry, so at most one file counts. The damaged
        // name must not exist, and no .qibunz- temporary file may be left.
        EXPECT_LE(done, 1);
        EXPECT_TRUE(log.hasMessage(QIB_ERR_FORMAT) || log.hasMessage(QIB_ERR_OVERLAP) ||
                    log.hasMessage(QIB_ERR_CRC))
            << log.dump();
        EXPECT_FALSE(fs::exists(base + "/" + c.entry.name));
        for (const auto& [name, content] : written())
            EXPECT_EQ(name.find(".qibunz-"), std::string::npos) << name;
        fs::remove_all(temp / "ziel");
    }
}

// Bit 0 of the flags marks the entry encrypted. Lengths 0, 1 and 11 are all shorter than its
// 12-byte header. The 40 good entries surround it, and exactly they must be restored, with one
// skip for kurz.txt.
TEST_F(HostileArchiveTest, EncryptedEntryTooShortForItsHeaderIsRefusedAndTheRestRestored) {
    // Fewer data bytes than the 12-byte encryption header; good files queued around it.
    for (size_t length : {size_t{0}, size_t{1}, size_t{11}}) {
        SCOPED_TRACE(length);
        std::vector<RawEntry> entries;
        for (int i = 0; i < 40; ++i) {
            if (i == 20) {
                RawEntry damaged{"kurz.txt", std::string(length, 'x')};
                damaged.flags = 1;
                entries.push_back(damaged);
            }
            entries.push_back(
                RawEntry{"gut" + std::to_string(i) + ".txt", sampleText(20000, i), 8});
        }
        ExtractOptions options;
        options.password = "pw";
        EXPECT_EQ(extractRaw(buildZip(entries), options), 40) << log.dump();
        EXPECT_TRUE(log.hasMessage(QIB_ERR_FORMAT)) << log.dump();
        const auto skipped = log.withAction(QIB_ACTION_SKIPPED);
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0].text, "kurz.txt");
        const auto files = written();
        EXPECT_EQ(files.size(), 40u);
        for (const auto& [name, content] : files)
            EXPECT_EQ(name.find(".qibunz-"), std::string::npos) << name;
        fs::remove_all(temp / "ziel");
    }
}

TEST_F(HostileArchiveTest, BrokenDirectoriesAndExtraFieldsAreReportedNotTrusted) {
    const std::string good = buildZip({RawEntry{"a.txt", "a"}, RawEntry{"b.txt", "b"}});
    RawEntry zip64Short{"z.txt", "z"};
    // A size of 0xFFFFFFFF tells a zip reader to take the real value from the Zip64 extra field,
    // which here is too short.
    zip64Short.uncompressedSize = 0xFFFFFFFFu;
    zip64Short.centralExtra =
        std::string("\x01\x00\x04\x00\x01\x02\x03\x04", 8); // 4 bytes, 8 needed
    RawEntry extraPastEnd{"e.txt", "e"};
    extraPastEnd.centralExtra = std::string("\x55\x54\xFF\x00\x01", 5);
    struct Case {
        const char* why;
        std::string bytes;
        int32_t expected;
    };
    RawZipOptions manyEntries;
    // Announces 65534 entries while the directory holds one.
    manyEntries.entryCount = 0xFFFE;
    RawZipOptions prefixed;
    prefixed.prefix = "#!/bin/sh\nexit 0\n";
    RawZipOptions hugeCentral;
    hugeCentral.centralSize = 0x7FFFFFF0;
    // A zip's end of central directory record is 22 bytes without a comment, so "end record only"
    // keeps just that record. The last two cases must still extract their single file.
    const std::vector<Case> cases = {
        {"empty file", "", 0},
        {"truncated in the middle", good.substr(0, good.size() / 2), 0},
        {"end record only", good.substr(good.size() - 22), 0},
        {"random bytes", randomBytes(4096, 3), 0},
        {"more entries announced than present", buildZip({RawEntry{"a.txt", "a"}}, manyEntries), 0},
        {"central directory larger than the file", buildZip({RawEntry{"a.txt", "a"}}, hugeCentral),
         0},
        {"Zip64 field too short", buildZip({zip64Short}), 0},
        {"extra field running past its block", buildZip({extraPastEnd}), 1},
        {"data prepended to the archive", buildZip({RawEntry{"a.txt", "a"}}, prefixed), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(extractRaw(c.bytes), c.expected) << log.dump();
        // A refused archive must name a format or open error and leave nothing at all on disk.
        if (c.expected == 0) {
            EXPECT_TRUE(log.hasMessage(QIB_ERR_FORMAT) || log.hasMessage(QIB_ERR_OPEN_ARCHIVE))
                << log.dump();
            EXPECT_TRUE(written().empty());
        }
        fs::remove_all(temp / "ziel");
    }
}

TEST_F(HostileArchiveTest, UnsupportedMethodsAreSkippedWithAClearMessage) {
    RawEntry bzip2{"b.bz", "BZh9 nicht wirklich"};
    bzip2.method = 12;
    RawEntry aes{"aes.txt", "verschluesselt"};
    aes.method = 99;
    aes.flags = 1;
    // Only gut.txt is extracted. Both other entries are skipped with QIB_SKIP_UNSUPPORTED carried
    // in the size field, and some message must name BZIP2.
    EXPECT_EQ(extractRaw(buildZip({bzip2, aes, RawEntry{"gut.txt", "gut"}})), 1);
    const auto skipped = log.withAction(QIB_ACTION_SKIPPED);
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0].size, static_cast<uint32_t>(QIB_SKIP_UNSUPPORTED));
    bool named = false;
    for (const CallbackCall& c : log.withAction(QIB_ACTION_MESSAGE))
        named = named || c.text.find("BZIP2") != std::string::npos;
    EXPECT_TRUE(named) << log.dump();
}

} // namespace

namespace {

// A name from an MS-DOS host without flag 0x0800 (bit 11, the zip UTF-8 flag) is converted from
// the code page, and its backslash becomes a folder. The flagged name is taken as UTF-8 as it
// stands.
TEST_F(HostileArchiveTest, OemNamesFromMsDosToolsBecomeUtf8) {
    RawEntry oem{"Gr\x81\xE1"
                 "e\\Br\x94tchen.txt",
                 "x"}; // code page 850, "\" as separator
    oem.versionMadeBy = 0 << 8 | 20;
    RawEntry flagged{"Grüße.txt", "y"};
    flagged.versionMadeBy = 0 << 8 | 20;
    flagged.flags = 0x0800;
    EXPECT_EQ(extractRaw(buildZip({oem, flagged})), 2) << log.dump();
    EXPECT_EQ(written(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"ziel/innen/Grüße.txt", "y"}, {"ziel/innen/Grüße/Brötchen.txt", "x"}}));
}

} // namespace
