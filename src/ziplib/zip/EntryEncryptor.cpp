/*
 * Picks one of two ciphers per entry from the command's method and drives it in a fixed order:
 * describe once the compression method is known, then header, encrypt over the data, and trailer.
 * The constructor sets exactly one of classic_ and aes_, and every method branches on which one is
 * set.
 */
#include "zip/EntryEncryptor.h"

namespace qib::ziplib {

namespace {
// The method field is a placeholder; describe replaces it with the entry's real method.
constexpr AesField kWrittenAes{2, 3, kMethodStored}; // AE-2, AES-256
} // namespace

EntryEncryptor::EntryEncryptor(QibEncryptMethod method, const std::string& password) {
    if (method == QIB_ENCRYPT_AES256)
        aes_.emplace(AesCipher::withNewSalt(password, kWrittenAes.strength));
    else
        classic_.emplace(password);
}

void EntryEncryptor::describe(ZipEntry& entry, bool streamed) const {
    entry.flags |= kFlagEncrypted;
    if (classic_) {
        if (streamed)
            entry.flags |= kFlagDataDescriptor;
        return;
    }
    // For AES, the real method moves into the extra field and the entry itself is marked with the
    // AES method; storedCrc then sets its CRC to 0.
    AesField field = kWrittenAes;
    field.method = entry.method;
    entry.method = kMethodAes;
    entry.extra += aesExtraField(field);
    entry.crc = storedCrc(entry.crc);
}

uint32_t EntryEncryptor::storedCrc(uint32_t crc) const {
    return aes_ ? 0 : crc;
}

// streamEntry adds this to the source size to decide on zip64 before any data is written.
size_t EntryEncryptor::overhead() const {
    return aes_ ? aesSaltSize(kWrittenAes.strength) + kAesVerifierSize + kAesAuthCodeSize
                : ZipCrypto::kHeaderSize;
}

std::vector<uint8_t> EntryEncryptor::header(const ZipEntry& entry) {
    if (aes_)
        return aes_->header();
    const auto header = classic_->makeHeader(entry.checkByte());
    return {header.begin(), header.end()};
}

void EntryEncryptor::encrypt(uint8_t* data, size_t size) {
    if (aes_)
        aes_->encrypt(data, size);
    else
        classic_->encrypt(data, size);
}

std::vector<uint8_t> EntryEncryptor::trailer() {
    if (!aes_)
        return {};
    const auto code = aes_->authCode();
    return {code.begin(), code.end()};
}

} // namespace qib::ziplib
