#include "AesArchive.h"

#include <cstdint>

namespace qib::ziplibtest {

namespace {

uint32_t le32At(const std::string& bytes, size_t pos) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(bytes[pos + static_cast<size_t>(i)]);
    return v;
}

uint16_t le16At(const std::string& bytes, size_t pos) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[pos]) |
                                 static_cast<uint8_t>(bytes[pos + 1]) << 8);
}

} // namespace

AddOptions aesOptions(const std::string& rootDir, const std::string& password, int level) {
    AddOptions options;
    options.level = level;
    options.rootDir = rootDir;
    options.encrypt = true;
    options.aes = true;
    options.password = password;
    return options;
}

std::pair<size_t, size_t> onlyEntryData(const std::string& zip) {
    // After the local header with its name and extra field; up to the central directory,
    // whose offset the end record holds.
    const size_t start = 30 + le16At(zip, 26) + le16At(zip, 28);
    const size_t centralOffset = le32At(zip, zip.size() - 22 + 16);
    return {start, centralOffset};
}

} // namespace qib::ziplibtest
