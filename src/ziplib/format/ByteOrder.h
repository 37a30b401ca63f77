// Little-endian access to zip records, which are byte-packed and unaligned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qib::ziplib {

// Assembles the bytes low first, so 0x34, 0x12 gives 0x1234. p needs two readable bytes and no
// alignment.
inline uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline uint64_t le64(const uint8_t* p) {
    // The first four bytes form the low half and the next four form the high half.
    return static_cast<uint64_t>(le32(p)) | static_cast<uint64_t>(le32(p + 4)) << 32;
}

inline void putLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Stores the bytes lowest first, so 0x12345678 is written as 78 56 34 12.
inline void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void putLe64(uint8_t* p, uint64_t v) {
    putLe32(p, static_cast<uint32_t>(v));
    putLe32(p + 4, static_cast<uint32_t>(v >> 32));
}

// Appends little-endian values to a byte buffer.
class ByteWriter {
public:
    // Keeps a reference to out, so the vector must outlive the writer. Every call appends to its
    // end.
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        // Each wider value is split into halves, and the low half goes first, which keeps the
        // whole value little-endian.
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void u64(uint64_t v) {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    void bytes(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }

private:
    std::vector<uint8_t>& out_;
};

} // namespace qib::ziplib
