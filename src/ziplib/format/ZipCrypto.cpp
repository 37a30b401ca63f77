/*
 * Implements the traditional PKWARE stream cipher. Three 32-bit keys are seeded from the password,
 * each byte is XORed with a keystream byte derived from them, and the keys then advance with that
 * byte's plaintext. Encryption and decryption must therefore see the same bytes in the same order
 * on one object: the 12-byte header passes through the same key state, and the entry's data
 * follows it.
 */
#include "format/ZipCrypto.h"

#include "format/SystemRandom.h"

#include <algorithm>
#include <zlib.h>

namespace qib::ziplib {

namespace {
// zlib's CRC-32 table, fetched once at static initialization and shared by every instance.
const z_crc_t* const crcTable = get_crc_table();

// A single table step of CRC-32 over one byte, without the usual pre- and post-inversion.
uint32_t crcByte(uint32_t crc, uint8_t b) {
    return crcTable[(crc ^ b) & 0xff] ^ (crc >> 8);
}
} // namespace

ZipCrypto::ZipCrypto(std::string_view password) {
    for (char c : password)
        update(static_cast<uint8_t>(c));
}

uint8_t ZipCrypto::keyByte() const {
    const uint32_t t = (key2_ | 2u) & 0xffffu;
    return static_cast<uint8_t>((t * (t ^ 1u)) >> 8);
}

void ZipCrypto::update(uint8_t plain) {
    key0_ = crcByte(key0_, plain);
    key1_ = (key1_ + (key0_ & 0xff)) * 134775813u + 1u;
    key2_ = crcByte(key2_, static_cast<uint8_t>(key1_ >> 24));
}

void ZipCrypto::encrypt(uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        // The plaintext is saved before being overwritten because the keys must advance with it,
        // not with the ciphertext.
        const uint8_t plain = data[i];
        data[i] = plain ^ keyByte();
        update(plain);
    }
}

void ZipCrypto::decrypt(uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        data[i] ^= keyByte();
        // Here the XOR runs before update, the reverse of encrypt, so update still receives the
        // plaintext byte.
        update(data[i]);
    }
}

std::array<uint8_t, ZipCrypto::kHeaderSize> ZipCrypto::makeHeader(uint8_t checkByte) {
    std::array<uint8_t, kHeaderSize> header{};
    fillRandom(header.data(), kHeaderSize - 1);
    header[kHeaderSize - 1] = checkByte;
    encrypt(header.data(), header.size());
    return header;
}

bool ZipCrypto::acceptHeader(const uint8_t* encryptedHeader, uint8_t checkByte) {
    std::array<uint8_t, kHeaderSize> header;
    std::copy(encryptedHeader, encryptedHeader + kHeaderSize, header.begin());
    decrypt(header.data(), header.size());
    return header[kHeaderSize - 1] == checkByte;
}

} // namespace qib::ziplib
