// File-name patterns with "*" and "?" as the backup rules write them: letters compare
// ignoring case and "*.*" matches every name, also one without a dot.
#pragma once

#include <string_view>

namespace qib::ziplib {

bool wildcardMatch(std::string_view pattern, std::string_view name);
bool hasWildcards(std::string_view text);

} // namespace qib::ziplib
