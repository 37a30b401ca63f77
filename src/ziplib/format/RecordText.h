// The texts of the command records are C strings that the caller may leave null.
#pragma once

#include <string>

namespace qib::ziplib {

// The record's text; a null pointer stands for an empty one.
inline std::string text(const char* s) {
    return s == nullptr ? std::string{} : std::string(s);
}

} // namespace qib::ziplib
