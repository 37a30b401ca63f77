// Decrypting one entry's data, whichever method encrypted it: the classic zip method or
// WinZip AES, whose authentication code proves after the last byte that the data are the
// ones written with this password.
#pragma once

#include "format/WinZipAes.h"
#include "format/ZipCrypto.h"
#include "format/ZipFormat.h"

#include <optional>
#include <string_view>
#include <variant>

namespace qib::ziplib {

// How an encrypted entry's stored bytes are laid out around its data.
struct EncryptionFrame {
    size_t header = 0;  // the classic header, or AES's salt and password check
    size_t trailer = 0; // AES's authentication code
    std::optional<AesField> aes;
};

// The frame of an encrypted entry; nothing for a method-99 entry without a valid AES field.
std::optional<EncryptionFrame> encryptionFrame(const ZipEntry& entry);

class EntryCipher {
public:
    // A cipher standing after the entry's header when the password opens it; nothing when
    // the header's check says the password is wrong.
    static std::optional<EntryCipher> open(std::string_view password, const ZipEntry& entry,
                                           const EncryptionFrame& frame, const uint8_t* header);

    void decrypt(uint8_t* data, size_t size);
    // Whether the stored authentication code is that of the data decrypted so far (always for
    // the classic method, which has none).
    bool authentic(const uint8_t* storedCode);

private:
    explicit EntryCipher(ZipCrypto classic) : cipher_(std::move(classic)) {}
    explicit EntryCipher(AesCipher aes) : cipher_(std::move(aes)) {}

    std::variant<ZipCrypto, AesCipher> cipher_;
};

} // namespace qib::ziplib
