// AES archives of our own for the AES tests: the options that write one, and where the stored
// bytes of its only entry lie.
#pragma once

#include "ZipLibTestSupport.h"

#include <string>
#include <utility>

namespace qib::ziplibtest {

// Adds with names below rootDir, as AES-256 entries with this password.
AddOptions aesOptions(const std::string& rootDir, const std::string& password, int level = 6);

// The stored bytes of the only entry of an archive without a comment (salt, password check,
// encrypted data, authentication code): from the first to one past the last.
std::pair<size_t, size_t> onlyEntryData(const std::string& zip);

} // namespace qib::ziplibtest
