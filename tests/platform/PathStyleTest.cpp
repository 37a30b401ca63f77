// Guards how the two path styles match names: exactly in the POSIX style (Daten and daten are two
// folders here), ignoring case in the Windows style, and never merging two undecodable names.
#include "platform/PathStyle.h"

#include <gtest/gtest.h>

namespace {

using qib::PathStyle;

struct Vergleich {
    const char* a;
    const char* b;
    bool posix;
    bool windows;
};

TEST(PathStyle, NameMatching) {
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

} // namespace
