// Encrypting one entry's data as it is written, with the method the command chose: the
// classic zip method or WinZip AES-256. Entries are written in AES's AE-2 form, without a CRC:
// the authentication code covers the data, and for short entries a CRC would give away their
// content, which is why the format's vendor recommends AE-2. 7-Zip and bsdtar write the same.
#pragma once

#include "ZipRecords.h"
#include "format/WinZipAes.h"
#include "format/ZipCrypto.h"
#include "format/ZipFormat.h"

#include <optional>
#include <string>
#include <vector>

namespace qib::ziplib {

class EntryEncryptor {
public:
    // Throws std::system_error when the random source fails.
    EntryEncryptor(QibEncryptMethod method, const std::string& password);

    // Marks the entry as encrypted once its compression method is known. `streamed`: the
    // data follows before its CRC is known, so the classic method's check byte comes from
    // the time, announced by the data-descriptor flag.
    void describe(ZipEntry& entry, bool streamed) const;
    // The CRC to store for data with this CRC.
    uint32_t storedCrc(uint32_t crc) const;
    // Bytes before and after the encrypted data.
    size_t overhead() const;

    // What comes before the data: the classic method's 12-byte header (made with the entry's
    // check byte, so after describe and storedCrc) or AES's salt and password check.
    std::vector<uint8_t> header(const ZipEntry& entry);
    void encrypt(uint8_t* data, size_t size);
    // What comes after the data: AES's authentication code.
    std::vector<uint8_t> trailer();

private:
    std::optional<ZipCrypto> classic_;
    std::optional<AesCipher> aes_;
};

} // namespace qib::ziplib
