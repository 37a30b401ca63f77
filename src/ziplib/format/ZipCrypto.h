// Traditional PKWARE encryption: the stream cipher every zip tool can read. It is weak by
// today's measure, but it is what the archives have always used and what users can open.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qib::ziplib {

class ZipCrypto {
public:
    static constexpr size_t kHeaderSize = 12;

    explicit ZipCrypto(std::string_view password);

    void encrypt(uint8_t* data, size_t size);
    void decrypt(uint8_t* data, size_t size);

    // The encrypted 12-byte header that starts an entry's data: 11 bytes from the system's
    // cryptographic random source and the check byte. Throws std::system_error when the
    // random source fails.
    std::array<uint8_t, kHeaderSize> makeHeader(uint8_t checkByte);

    // Decrypts an entry's header and says whether its last byte is the expected check byte;
    // on success the cipher stands at the start of the entry's data.
    bool acceptHeader(const uint8_t* encryptedHeader, uint8_t checkByte);

private:
    uint8_t keyByte() const;
    void update(uint8_t plain);

    uint32_t key0_ = 305419896u;
    uint32_t key1_ = 591751049u;
    uint32_t key2_ = 878082192u;
};

} // namespace qib::ziplib
