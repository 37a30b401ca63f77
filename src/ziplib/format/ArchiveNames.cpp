/*
 * Converts paths between their file-system form and the names stored in an archive. storedName
 * strips a root ("/", "X:" or a "\\server\share" prefix), joins the rest with "/" and can cut off
 * rootDir; storedFolder keeps a name's directory part; extractionName turns MS-DOS names without
 * the UTF-8 flag into UTF-8 through the code page table; safeComponents splits a stored name into
 * components, refusing absolute, drive, NUL or ".." names.
 */
#include "format/ArchiveNames.h"

#include <algorithm>
#include <sys/stat.h>

namespace qib::ziplib {

namespace {

bool startsWithDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool isWindowsForm(std::string_view path) {
    return startsWithDrive(path) || path.substr(0, 2) == "\\\\";
}

// Drops the root of a path: "/" here, "X:" or "\\server\share" in Windows form.
std::string_view withoutRoot(std::string_view path) {
    if (startsWithDrive(path))
        return path.substr(2);
    // For "\\srv\share\dir\f" the first search stops after "srv", the second after "share", and
    // "\dir\f" is returned; "\\srv\share" with nothing after it gives an empty view.
    if (path.substr(0, 2) == "\\\\") {
        size_t pos = path.find_first_of("\\/", 2); // end of server
        if (pos != std::string_view::npos)
            pos = path.find_first_of("\\/", pos + 1); // end of share
        return pos == std::string_view::npos ? std::string_view{} : path.substr(pos);
    }
    return path;
}

// Joins the non-empty components other than "." with "/".
std::string normalised(std::string_view path, bool backslashIsSeparator) {
    std::string out;
    size_t pos = 0;
    // The <= lets the piece after the last separator be handled; next + 1 then passes size() and
    // ends the loop. E.g. "/a//./b/" gives "a/b".
    while (pos <= path.size()) {
        size_t next = backslashIsSeparator ? path.find_first_of("/\\", pos) : path.find('/', pos);
        if (next == std::string_view::npos)
            next = path.size();
        const std::string_view part = path.substr(pos, next - pos);
        if (!part.empty() && part != ".") {
            if (!out.empty())
                out += '/';
            out += part;
        }
        pos = next + 1;
    }
    return out;
}

// Code page 850, bytes 0x80 to 0xFF.
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// One 16-bit code unit becomes 1 to 3 bytes, e.g. 0x0100 gives 0xC4 0x80 (0x100 >> 6 = 4, low six
// bits 0).
void appendUtf8(std::string& out, char16_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isExistingFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string storedName(std::string_view path, std::string_view rootDir, bool withDirectories) {
    const bool windows = isWindowsForm(path);
    const std::string full = normalised(withoutRoot(path), windows);
    if (!withDirectories) {
        const auto slash = full.find_last_of('/');
        return slash == std::string::npos ? full : full.substr(slash + 1);
    }
    const bool quoted = rootDir.size() >= 2 && rootDir.front() == '\'' && rootDir.back() == '\'';
    if (!rootDir.empty() && !quoted && isExistingFolder(std::string(rootDir))) {
        const std::string root = normalised(withoutRoot(rootDir), isWindowsForm(rootDir));
        if (root.empty())
            return full;
        // Needs a '/' right after the root plus at least one more character, so root "home/a"
        // leaves "home/ab/x" whole. E.g. "/home/u/docs/a.txt" with rootDir "/home/u" gives
        // "docs/a.txt".
        if (full.size() > root.size() + 1 && full.compare(0, root.size(), root) == 0 &&
            full[root.size()] == '/')
            return full.substr(root.size() + 1);
    }
    return full;
}

// Everything up to and including the last '/', e.g. "a/b/c.txt" gives "a/b/"; no '/' gives an
// empty string.
std::string storedFolder(std::string_view name) {
    const auto slash = name.find_last_of('/');
    return slash == std::string_view::npos ? std::string{} : std::string(name.substr(0, slash + 1));
}

// Otherwise bytes below 0x80 are kept and each higher byte becomes the table's code unit encoded
// as UTF-8, so the result can be longer than the input.
std::string extractionName(std::string_view stored, bool utf8Flag, bool fromMsDos) {
    if (utf8Flag || !fromMsDos)
        return std::string(stored);
    std::string out;
    for (char c : stored) {
        const auto b = static_cast<unsigned char>(c);
        appendUtf8(out, b < 0x80 ? static_cast<char16_t>(b) : kCp850[b - 0x80]);
    }
    return out;
}

std::optional<std::vector<std::string>> safeComponents(std::string_view name,
                                                       bool backslashIsSeparator) {
    // Checked on the raw name, so a leading backslash is refused even when backslash is not a
    // separator.
    if (name.empty() || name.front() == '/' || name.front() == '\\' || startsWithDrive(name) ||
        name.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string text(name);
    if (backslashIsSeparator)
        std::replace(text.begin(), text.end(), '\\', '/');
    std::vector<std::string> components;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t next = text.find('/', pos);
        if (next == std::string::npos)
            next = text.size();
        const std::string_view part = std::string_view(text).substr(pos, next - pos);
        pos = next + 1;
        // ".." between backslashes is refused even where "\" is an ordinary character,
        // because the file may later be handled by a program that splits there.
        for (size_t b = 0; b <= part.size();) {
            // Splits at backslashes only for the ".." test, so "a\..\b" is refused with
            // backslashIsSeparator false.
            size_t e = part.find('\\', b);
            if (e == std::string_view::npos)
                e = part.size();
            if (part.substr(b, e - b) == "..")
                return std::nullopt;
            b = e + 1;
        }
        if (!part.empty() && part != ".")
            components.emplace_back(part);
    }
    // Empty and "." components were dropped, so a name like "./" has nothing left and is refused.
    if (components.empty())
        return std::nullopt;
    return components;
}

} // namespace qib::ziplib
