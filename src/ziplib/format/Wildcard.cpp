/*
 * Matches file names against patterns where "*" takes any run of characters and "?" any one
 * character, with ASCII letters compared regardless of case. A pattern ending in ".*" gets a
 * second try without that ending when the name has no dot.
 */
#include "format/Wildcard.h"

namespace qib::ziplib {

namespace {

// Only ASCII letters are folded; every other byte compares as it is.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Classic greedy matching with one backtrack point for the last "*".
bool matchPlain(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // "?" takes any one byte, a dot too.
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // After a mismatch the last star takes one more name character and matching resumes
            // after it: "*b" against "aab" tries the star as "", "a", then "aa", and then "b"
            // matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the pattern's end match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    if (matchPlain(pattern, name))
        return true;
    // A pattern ending in ".*" also takes names without an extension ("*.*", "bericht.*").
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return matchPlain(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

bool hasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

} // namespace qib::ziplib
