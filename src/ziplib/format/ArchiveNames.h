// How file paths become stored names when adding, and how stored names become paths below
// the base folder when extracting.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qib::ziplib {

// The stored name of the file at path (an absolute path, or one in Windows form such as
// "C:\Daten\a.txt"). With directories, the name is the path without its root and leading
// separators in "/" form, or the part below rootDir when rootDir is an unquoted existing
// folder that holds the file; a rootDir in apostrophes counts as none. Without
// directories, the name is the file name alone.
std::string storedName(std::string_view path, std::string_view rootDir, bool withDirectories);

// The folder part of a stored name ("a/b/c.txt" gives "a/b/"), empty for a bare name.
std::string storedFolder(std::string_view name);

// The name an entry is extracted under: names from MS-DOS and Windows tools without the
// UTF-8 flag are in the OEM code page (850 for Western Europe) and become UTF-8; all others
// are taken byte for byte.
std::string extractionName(std::string_view stored, bool utf8Flag, bool fromMsDos);

// The path components of a stored name for extraction, or nothing when the name must be
// refused: empty, absolute, with a drive letter, with a ".." component or a zero byte.
// Components "." and empty ones are dropped.
std::optional<std::vector<std::string>> safeComponents(std::string_view name,
                                                       bool backslashIsSeparator);

} // namespace qib::ziplib
