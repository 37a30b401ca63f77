// The WinZip AES encryption of zip entries (method 99), which 7-Zip, bsdtar and WinZip read
// and write. Each entry has its own random salt; PBKDF2-HMAC-SHA1 makes from password and
// salt the AES key, the key of the authentication code and a 2-byte password check. The data
// is encrypted with AES in counter mode (a little-endian block counter starting at 1) and
// followed by the first 10 bytes of an HMAC-SHA1 over the encrypted data. The primitives are
// OpenSSL's.
//
// Entry data: salt (8, 12 or 16 bytes) | password check (2) | encrypted data | code (10).
#pragma once

#include "format/ZipFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qib::ziplib {

constexpr uint16_t kMethodAes = 99;
constexpr uint16_t kExtraAes = 0x9901;
constexpr size_t kAesExtraSize = 7;
constexpr uint16_t kAesVersionNeeded = 51;
constexpr size_t kAesVerifierSize = 2;
constexpr size_t kAesAuthCodeSize = 10;

// The 0x9901 extra field's content.
struct AesField {
    uint16_t vendorVersion = 2;      // 1: AE-1 (CRC stored), 2: AE-2 (CRC 0)
    uint8_t strength = 3;            // 1, 2, 3: AES-128, -192, -256
    uint16_t method = kMethodStored; // the compression method of the data inside
};

// The entry's AES field, when it is a method-99 entry with a valid one (vendor "AE",
// version 1 or 2, strength 1..3); nothing otherwise.
std::optional<AesField> aesFieldOf(const ZipEntry& entry);
// The field with its 4-byte header, ready for an extra block.
std::string aesExtraField(const AesField& field);
// Salt length of a strength (1..3).
size_t aesSaltSize(uint8_t strength);

class AesCipher {
public:
    // Derives the keys for an entry from its salt, which must be aesSaltSize(strength) long.
    AesCipher(std::string_view password, uint8_t strength, const uint8_t* salt);
    ~AesCipher();
    AesCipher(AesCipher&&) noexcept;
    AesCipher& operator=(AesCipher&&) noexcept;

    // A cipher for writing a new entry: salt from the system's cryptographic random source.
    // Throws std::system_error when the random source fails.
    static AesCipher withNewSalt(std::string_view password, uint8_t strength);

    // Salt and password check: the bytes before the encrypted data.
    std::vector<uint8_t> header() const;
    // Whether the password check stored after the salt is the one this password gives.
    bool verifierMatches(const uint8_t* storedVerifier) const;

    // Encrypting and decrypting are the same in counter mode; the code is over the
    // encrypted bytes, taken before the one and after the other.
    void encrypt(uint8_t* data, size_t size);
    void decrypt(uint8_t* data, size_t size);
    // The authentication code of all data so far; ends the cipher's use.
    std::array<uint8_t, kAesAuthCodeSize> authCode();

private:
    struct State;
    void crypt(uint8_t* data, size_t size);
    void authenticate(const uint8_t* data, size_t size);

    std::unique_ptr<State> state_;
};

} // namespace qib::ziplib
