// Hand-made AES entries around the edges of the format: the 0x9901 extra field with every
// length from none to more than the block holds, each of its values out of range, and entry
// data too short for salt, password check or authentication code. The encrypted data come
// from a real AES entry of ours; only the structure around them changes. None may crash the
// unzip library or leave a file; each is refused with its message, and the valid forms
// (AE-2, AE-1 with its CRC) extract.
#include "AesArchive.h"
#include "RawZip.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace qib::ziplibtest;

namespace {

const char* const kPassword = "strukturtest";

std::string le16(uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// An AES field with a declared length; the 7 bytes of content are cut to `present` bytes or
// padded with zeros to it.
std::string aesField(uint16_t declared, size_t present, uint16_t version = 2,
                     std::string vendor = "AE", uint8_t strength = 3, uint16_t method = 8) {
    std::string body = le16(version) + vendor + static_cast<char>(strength) + le16(method);
    body.resize(present, '\0');
    return le16(0x9901) + le16(declared) + body;
}

// The stored bytes (salt, password check, data, code) of a deflated AES-256 entry of ours.
struct Sample {
    std::string content = sampleText(5000, 1);
    std::string payload;
};

Sample makeSample(const TempFolder& temp) {
    Sample sample;
    writeFile(temp / "src/datei", sample.content);
    CallbackLog log;
    const std::string archive = temp / "ours.zip";
    if (zipAdd(archive, {temp / "src/datei"}, aesOptions(temp / "src", kPassword), log) != 1)
        return sample;
    const std::string zip = readFile(archive);
    const auto [start, end] = onlyEntryData(zip);
    sample.payload = zip.substr(start, end - start);
    return sample;
}

struct Case {
    const char* why;
    std::string extra;
    std::optional<size_t> payloadLength; // cut to this length
    std::optional<uint64_t> claimedSize; // compressed size in the headers
    uint16_t flags = 1;
    bool realCrc = false;            // else 0, as AE-2 stores it
    int expectedCode = QIB_ERR_NONE; // message; none: the file comes out right
};

TEST(AesStructuralTest, EveryFormOfTheFieldAndTheLengthsIsHandled) {
    TempFolder temp;
    const Sample sample = makeSample(temp);
    ASSERT_GT(sample.payload.size(), 28u);
    const size_t full = sample.payload.size();
    const std::string valid = aesField(7, 7);

    const std::vector<Case> cases = {
        {"AE-2 as written", valid, {}, {}, 1, false, QIB_ERR_NONE},
        {"AE-1 with its CRC", aesField(7, 7, 1), {}, {}, 1, true, QIB_ERR_NONE},
        {"AE-1 with a wrong CRC", aesField(7, 7, 1), {}, {}, 1, false, QIB_ERR_CRC},
        {"field length 0", aesField(0, 0), {}, {}, 1, false, QIB_ERR_UNSUPPORTED},
        {"field length 1", aesField(1, 1), {}, {}, 1, false, QIB_ERR_UNSUPPORTED},
        {"field length 6", aesField(6, 6), {}, {}, 1, false, QIB_ERR_UNSUPPORTED},
        {"field length 8 (a longer field of a later version)",
         aesField(8, 8),
         {},
         {},
         1,
         false,
         QIB_ERR_NONE},
        {"field length beyond the block",
         aesField(0xFFFF, 7),
         {},
         {},
         1,
         false,
         QIB_ERR_UNSUPPORTED},
        {"no field", "", {}, {}, 1, false, QIB_ERR_UNSUPPORTED},
        {"vendor version 0", aesField(7, 7, 0), {}, {}, 1, false, QIB_ERR_UNSUPPORTED},
        {"vendor version 3", aesField(7, 7, 3), {}, {}, 1, false, QIB_ERR_UNSUPPORTED},
        {"vendor not AE", aesField(7, 7, 2, "AX"), {}, {}, 1, false, QIB_ERR_UNSUPPORTED},
        {"strength 0", aesField(7, 7, 2, "AE", 0), {}, {}, 1, false, QIB_ERR_UNSUPPORTED},
        {"strength 4", aesField(7, 7, 2, "AE", 4), {}, {}, 1, false, QIB_ERR_UNSUPPORTED},
        {"strength 255", aesField(7, 7, 2, "AE", 255), {}, {}, 1, false, QIB_ERR_UNSUPPORTED},
        // A shorter salt than written: the password check is read from the wrong bytes.
        {"strength 1 for AES-256 data",
         aesField(7, 7, 2, "AE", 1),
         {},
         {},
         1,
         false,
         QIB_ERR_PASSWORD},
        {"strength 2 for AES-256 data",
         aesField(7, 7, 2, "AE", 2),
         {},
         {},
         1,
         false,
         QIB_ERR_PASSWORD},
        {"LZMA inside", aesField(7, 7, 2, "AE", 3, 14), {}, {}, 1, false, QIB_ERR_UNSUPPORTED},
        {"stored inside, deflated data",
         aesField(7, 7, 2, "AE", 3, 0),
         {},
         {},
         1,
         false,
         QIB_ERR_FORMAT},
        {"not flagged as encrypted", valid, {}, {}, 0, false, QIB_ERR_UNSUPPORTED},
        // Data lengths around salt (16), password check (2) and authentication code (10).
        {"no data", valid, 0, {}, 1, false, QIB_ERR_FORMAT},
        {"1 byte", valid, 1, {}, 1, false, QIB_ERR_FORMAT},
        {"salt only", valid, 16, {}, 1, false, QIB_ERR_FORMAT},
        {"salt and half the check", valid, 17, {}, 1, false, QIB_ERR_FORMAT},
        {"salt and check, no code", valid, 18, {}, 1, false, QIB_ERR_FORMAT},
        {"code one byte short, no data", valid, 27, {}, 1, false, QIB_ERR_FORMAT},
        {"salt, check and code, no data", valid, 28, {}, 1, false, QIB_ERR_CRC},
        {"last byte of the code missing", valid, full - 1, {}, 1, false, QIB_ERR_CRC},
        {"claimed size beyond the archive", valid, {}, 0xFFFFFFFEu, 1, false, QIB_ERR_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RawEntry entry{"datei", sample.payload.substr(0, c.payloadLength.value_or(full)), 99};
        entry.compress = false;
        entry.flags = c.flags;
        entry.centralExtra = c.extra;
        entry.uncompressedSize = sample.content.size();
        entry.compressedSize = c.claimedSize;
        entry.crc = c.realCrc ? static_cast<uint32_t>(
                                    crc32(0, reinterpret_cast<const Bytef*>(sample.content.data()),
                                          static_cast<uInt>(sample.content.size())))
                              : 0;
        const std::string archive = temp / "hand.zip";
        writeFile(archive, buildZip({entry, RawEntry{"danach.txt", "danach"}}));

        const std::string out = temp / "out";
        fs::remove_all(out);
        CallbackLog log;
        ExtractOptions options;
        options.password = kPassword;
        const int32_t done = unzExtract(archive, out, options, log);
        if (c.expectedCode == QIB_ERR_NONE) {
            EXPECT_EQ(done, 2) << log.dump();
            EXPECT_EQ(readFile(out + "/datei"), sample.content);
        } else {
            EXPECT_EQ(done, 1) << log.dump();
            EXPECT_TRUE(log.hasMessage(c.expectedCode)) << log.dump();
            EXPECT_FALSE(fs::exists(out + "/datei"));
        }
        EXPECT_EQ(readFile(out + "/danach.txt"), "danach") << "the next entry is not affected";
        EXPECT_FALSE(namesBelowContain(out, ".qibunz-"));
    }
}

} // namespace
