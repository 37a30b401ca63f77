// Parts deflated apart and joined must inflate, with any standard inflater, to the whole.
#include "format/DeflateJoin.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <random>
#include <zlib.h>

namespace qib::ziplib {
namespace {

// Inflates a raw deflate stream (negative window bits, so no zlib header) in a single Z_FINISH
// call. The buffer is one byte larger than expected, so a stream that inflates to more than the
// whole comes back longer and fails the comparison instead of filling the buffer exactly.
std::vector<uint8_t> inflateAll(const std::vector<uint8_t>& stream, size_t expected) {
    std::vector<uint8_t> out(expected + 1);
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    EXPECT_EQ(status, Z_STREAM_END);
    // Input left over after Z_STREAM_END means the joined stream carried bytes past its final
    // block.
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// Builds a part of exactly size bytes from a seed. "text" copies whole words picked from the six
// and cuts the last one at size, so size 1 gives the first letter of one word.
std::vector<uint8_t> sample(const std::string& kind, size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> data(size);
    const char* words[] = {"Rechnung ", "Kunde ", "backup ", "return 0; ", "\n", "Summe "};
    for (size_t i = 0; i < size;) {
        if (kind == "random") {
            data[i++] = static_cast<uint8_t>(rng());
        } else if (kind == "zeros") {
            data[i++] = 0;
        } else {
            for (const char* w = words[rng() % 6]; *w && i < size; ++w)
                data[i++] = static_cast<uint8_t>(*w);
        }
    }
    return data;
}

// Compresses with libdeflate as a raw deflate stream. The buffer is sized to the compressor's
// bound for this input, then shrunk to the bytes actually written.
std::vector<uint8_t> deflated(const std::vector<uint8_t>& data, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    std::vector<uint8_t> out(libdeflate_deflate_compress_bound(c, data.size()));
    out.resize(libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

struct JoinCase {
    const char* kind;
    std::vector<size_t> parts;
    int level;
    bool storedMiddle; // the second part goes in stored blocks
};

class DeflateJoin : public ::testing::TestWithParam<JoinCase> {};

// Each part is deflated on its own with its index as seed. Every part but the last goes through
// makeJoinable with its uncompressed size, and the bytes are simply concatenated. A stored middle
// part gets the last flag itself, as in the two-part case where it ends the stream.
TEST_P(DeflateJoin, JoinedPartsInflateToTheWhole) {
    const JoinCase& c = GetParam();
    std::vector<uint8_t> whole, stream;
    for (size_t i = 0; i < c.parts.size(); ++i) {
        const bool last = i + 1 == c.parts.size();
        const std::vector<uint8_t> part = sample(c.kind, c.parts[i], static_cast<unsigned>(i));
        whole.insert(whole.end(), part.begin(), part.end());
        if (c.storedMiddle && i == 1) {
            appendStoredBlocks(stream, part.data(), part.size(), last);
            continue;
        }
        std::vector<uint8_t> packed = deflated(part, c.level);
        if (!last) {
            // The last part keeps its final block unchanged, so the concatenation still ends the
            // stream.
            ASSERT_TRUE(makeJoinable(packed, part.size())) << "part " << i;
        }
        stream.insert(stream.end(), packed.begin(), packed.end());
    }
    EXPECT_EQ(inflateAll(stream, whole.size()), whole);
}

// A deflate stored block holds at most 65535 bytes, so 65535 * 2 + 7 needs three stored blocks in
// a row.
INSTANTIATE_TEST_SUITE_P(
    Parts, DeflateJoin,
    ::testing::Values(JoinCase{"text", {300000, 300000, 1000}, 6, false}, // several blocks per part
                      JoinCase{"text", {1, 1, 1, 1}, 7, false},           // one literal each
                      JoinCase{"zeros", {1 << 20, 1 << 20}, 1, false},    // long matches
                      JoinCase{"random", {200000, 70000, 5}, 8, false}, // stored by the compressor
                      JoinCase{
                          "text", {100000, 65535 * 2 + 7, 3000}, 12, true}, // stored in between
                      JoinCase{"text", {4096, 65535}, 6, true}));           // stored and final

TEST(DeflateJoin, RefusesAnIncompleteOrMismatchedStream) {
    const std::vector<uint8_t> data = sample("text", 50000, 3);
    const std::vector<uint8_t> packed = deflated(data, 6);
    struct Case {
        std::vector<uint8_t> stream;
        size_t size;
    };
    // Each case is something makeJoinable must reject: a truncated stream, a size one above the
    // real one, one trailing byte, and bytes that are no deflate at all.
    const Case cases[] = {
        {std::vector<uint8_t>(packed.begin(), packed.end() - 3), data.size()}, // cut short
        {packed, data.size() + 1},                                             // other length
        {[&] {
             auto s = packed;
             s.push_back(0);
             return s;
         }(),
         data.size()},                               // bytes after the end
        {std::vector<uint8_t>{0xFF, 0xFF, 0xFF}, 1}, // not deflate
    };
    for (const Case& c : cases) {
        // The copy lets the check below show that a refused stream is left byte for byte as it
        // was.
        std::vector<uint8_t> stream = c.stream;
        EXPECT_FALSE(makeJoinable(stream, c.size));
        EXPECT_EQ(stream, c.stream);
    }
}

} // namespace
} // namespace qib::ziplib
