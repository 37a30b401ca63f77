// Guards how the two path styles match names: exactly in the POSIX style (Daten and daten are two
// folders here), ignoring case in the Windows style, and never merging two undecodable names.
#include "platform/PathStyle.h"

#include <gtest/gtest.h>

namespace {

using qib::PathStyle;

// Two names and the expected match in the POSIX and the Windows style.
struct Vergleich {
    const char* a;
    const char* b;
    bool posix;
    bool windows;
};

TEST(PathStyle, NameMatching) {
    // Windows ignores case, including umlauts and drive letters. A prefix never matches. The last
    // pair is not UTF-8, so both styles compare its bytes, and the differing byte keeps the names
    // apart.
    const Vergleich faelle[] = {
        {"Daten", "Daten", true, true},
        {"Daten", "daten", false, true},
        {"ÄRGER", "ärger", false, true},
        {"C:\\", "c:\\", false, true},
        {"Daten", "Date", false, false},
        {"M\xfc"
         "ll",
         "M\xdc"
         "ll",
         false, false}, // Latin-1 bytes: not UTF-8, matched as bytes
    };
    for (const Vergleich& f : faelle) {
        EXPECT_EQ(PathStyle::posix().gleicher_name(f.a, f.b), f.posix) << f.a << " / " << f.b;
        EXPECT_EQ(PathStyle::windows().gleicher_name(f.a, f.b), f.windows) << f.a << " / " << f.b;
    }
}

// Only Windows knows drives and network paths: "D:" counts only without its separator. verbinden
// adds a separator only when the base does not already end in one. On this system the native style
// is the POSIX object itself.
TEST(PathStyle, RootsAndJoining) {
    EXPECT_TRUE(PathStyle::windows().ist_laufwerk_ohne_trenner("D:"));
    EXPECT_FALSE(PathStyle::windows().ist_laufwerk_ohne_trenner("D:\\"));
    EXPECT_FALSE(PathStyle::posix().ist_laufwerk_ohne_trenner("ab"));
    EXPECT_TRUE(PathStyle::windows().ist_netzwerkpfad("\\\\srv\\x"));
    EXPECT_FALSE(PathStyle::posix().ist_netzwerkpfad("\\\\srv\\x"));
    EXPECT_EQ(PathStyle::windows().verbinden("C:\\", "a"), "C:\\a");
    EXPECT_EQ(PathStyle::windows().verbinden("C:\\a", "b"), "C:\\a\\b");
    EXPECT_EQ(PathStyle::posix().verbinden("/", "home"), "/home");
    EXPECT_EQ(&PathStyle::dieses_system(), &PathStyle::posix());
}

// POSIX cuts only at "/", Windows also at "\", and neither cuts at ":". A trailing separator
// leaves an empty name.
TEST(PathStyle, TheNamePartIsCutAtTheStylesOwnSeparatorsOnly) {
    struct Fall {
        const char* pfad;
        const char* posix;
        const char* windows;
    };
    const Fall faelle[] = {
        {"a/Treffen 10:30.txt", "Treffen 10:30.txt", "Treffen 10:30.txt"},
        {"a/b\\c.txt", "b\\c.txt", "c.txt"},
        {"C:x.txt", "C:x.txt", "C:x.txt"},
        {"ordner/", "", ""},
        {"ohne", "ohne", "ohne"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(PathStyle::posix().dateiname(f.pfad), f.posix) << f.pfad;
        EXPECT_EQ(PathStyle::windows().dateiname(f.pfad), f.windows) << f.pfad;
    }
}

// Trailing separators on either side do not matter. "Ziel2" is not inside "Ziel", because whole
// components must match, and in POSIX case counts. A parent is not inside its child, and an empty
// folder contains nothing while "/" contains everything. The Windows style also ignores case here.
TEST(PathStyle, AFolderLiesInItselfAndInItsAncestorsOnly) {
    const PathStyle& p = PathStyle::posix();
    EXPECT_TRUE(p.liegt_in("/home/a/Ziel", "/home/a/Ziel/"));
    EXPECT_TRUE(p.liegt_in("/home/a/Ziel/", "/home/a/Ziel"));
    EXPECT_TRUE(p.liegt_in("/home/a/Ziel/unten", "/home/a/"));
    EXPECT_FALSE(p.liegt_in("/home/a/Ziel2", "/home/a/Ziel/"));
    EXPECT_FALSE(p.liegt_in("/home/a/ziel", "/home/a/Ziel/"));
    EXPECT_FALSE(p.liegt_in("/home/a", "/home/a/Ziel/"));
    EXPECT_FALSE(p.liegt_in("/home/a", ""));
    EXPECT_TRUE(p.liegt_in("/x", "/"));
    EXPECT_TRUE(PathStyle::windows().liegt_in("C:\\Daten\\ziel", "c:\\daten\\"));
}

} // namespace
