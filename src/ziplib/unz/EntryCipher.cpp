/*
 * Lays out and opens the encryption of one entry: encryptionFrame gives the sizes of the bytes
 * before and after the data, open checks the password against the header bytes and keeps the
 * matching cipher, decrypt then runs over the data in order, and authentic compares AES's code
 * once all data are decrypted.
 */
#include "unz/EntryCipher.h"

#include <algorithm>
#include <openssl/crypto.h>

namespace qib::ziplib {

std::optional<EncryptionFrame> encryptionFrame(const ZipEntry& entry) {
    // Every non-AES method gets the classic frame: fixed header, no trailer, no AES field.
    if (entry.method != kMethodAes)
        return EncryptionFrame{ZipCrypto::kHeaderSize, 0, std::nullopt};
    const std::optional<AesField> aes = aesFieldOf(entry);
    if (!aes)
        return std::nullopt;
    return EncryptionFrame{aesSaltSize(aes->strength) + kAesVerifierSize, kAesAuthCodeSize, aes};
}

std::optional<EntryCipher> EntryCipher::open(std::string_view password, const ZipEntry& entry,
                                             const EncryptionFrame& frame, const uint8_t* header) {
    if (!frame.aes) {
        ZipCrypto classic(password);
        if (!classic.acceptHeader(header, entry.checkByte()))
            return std::nullopt;
        return EntryCipher(std::move(classic));
    }
    AesCipher aes(password, frame.aes->strength, header);
    // The password verifier follows the salt, whose size depends on the key strength.
    if (!aes.verifierMatches(header + aesSaltSize(frame.aes->strength)))
        return std::nullopt;
    return EntryCipher(std::move(aes));
}

void EntryCipher::decrypt(uint8_t* data, size_t size) {
    std::visit([&](auto& cipher) { cipher.decrypt(data, size); }, cipher_);
}

bool EntryCipher::authentic(const uint8_t* storedCode) {
    auto* aes = std::get_if<AesCipher>(&cipher_);
    if (aes == nullptr)
        return true;
    const auto code = aes->authCode();
    // CRYPTO_memcmp compares in time independent of where the bytes differ.
    return CRYPTO_memcmp(code.data(), storedCode, code.size()) == 0;
}

} // namespace qib::ziplib
