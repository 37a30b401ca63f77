// The passwords an extraction tries: the command's, those that opened earlier entries, and
// those the caller gives when asked (action 8). The repeat count is shared by the whole
// command: it starts at the command's PasswordReqCount, each wrong answer uses one, and a
// request answered without a password ends the asking.
#pragma once

#include "format/Reporter.h"
#include "format/ZipFormat.h"
#include "unz/EntryCipher.h"

#include <optional>
#include <string>
#include <vector>

namespace qib::ziplib {

class PasswordSource {
public:
    PasswordSource(const char* commandPassword, int32_t requestCount);
    // A cipher that opens the entry, standing after its header; nothing when no password
    // does (or the caller stopped, which the reporter tells).
    std::optional<EntryCipher> cipherFor(const ZipEntry& entry, const EncryptionFrame& frame,
                                         const uint8_t* encryptedHeader, Reporter& reporter);
    // The same from the passwords already known alone, without asking.
    std::optional<EntryCipher> knownCipherFor(const ZipEntry& entry, const EncryptionFrame& frame,
                                              const uint8_t* encryptedHeader) const;

private:
    std::vector<std::string> known_;
    uint32_t repeat_;
    bool cancelAll_ = false;
};

} // namespace qib::ziplib
