#include "format/ArchiveNames.h"

#include <algorithm>
#include <sys/stat.h>

namespace qib::ziplib {

namespace {

bool startsWithDrive(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool isWindowsForm(std::string_view path)
{
    return startsWithDrive(path) || path.substr(0, 2) == "\\\\";
}

// Drops the root of a path: "/" here, "X:" or "\\server\share" in Windows form.
std::string_view withoutRoot(std::string_view path)
{
    if (startsWithDrive(path))
        return path.substr(2);
    if (path.substr(0, 2) == "\\\\") {
        size_t pos = path.find_first_of("\\/", 2); // end of server
        if (pos != std::string_view::npos)
            pos = path.find_first_of("\\/", pos + 1); // end of share
        return pos == std::string_view::npos ? std::string_view{} : path.substr(pos);
    }
    return path;
}

// Joins the non-empty components other than "." with "/".
std::string normalised(std::string_view path, bool backslashIsSeparator)
{
    std::string out;
    size_t pos = 0;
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

bool isExistingFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string storedName(std::string_view path, std::string_view rootDir, bool withDirectories)
{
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
        if (full.size() > root.size() + 1 && full.compare(0, root.size(), root) == 0 && full[root.size()] == '/')
            return full.substr(root.size() + 1);
    }
    return full;
}

std::string storedFolder(std::string_view name)
{
    const auto slash = name.find_last_of('/');
    return slash == std::string_view::npos ? std::string{} : std::string(name.substr(0, slash + 1));
}

std::optional<std::vector<std::string>> safeComponents(std::string_view name, bool backslashIsSeparator)
{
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
    if (components.empty())
        return std::nullopt;
    return components;
}

} // namespace qib::ziplib
