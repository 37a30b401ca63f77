// Guards the stored form of the archive password in user.ini: it must decipher to the same
// bytes, have the documented length, and refuse a damaged value instead of giving garbage.
#include "password/GespeichertesPasswort.h"

#include <gtest/gtest.h>

namespace {

using qib::passwort_entschluesseln;
using qib::passwort_verschluesseln;

TEST(GespeichertesPasswort, RoundTripsOneToFifteenCharacters) {
    const QByteArray alphabet = "aZ9 !\"#$%&/()=?-_.,;:\xc3\xa4\xc3\xb6\xc3\xbc";
    for (int n = 1; n <= 15; ++n) {
        const QByteArray passwort = alphabet.left(n);
        const QByteArray gespeichert = passwort_verschluesseln(passwort);
        EXPECT_EQ(gespeichert.size(), 4 * ((n + 2) / 3)) << n;
        EXPECT_NE(gespeichert, passwort.toBase64()) << "not enciphered: " << n;
        EXPECT_EQ(passwort_entschluesseln(gespeichert), passwort) << n;
    }
}

TEST(GespeichertesPasswort, LengthsOfTheStoredValue) {
    EXPECT_EQ(passwort_verschluesseln("123456789012345").size(), 20);
    const QByteArray one = passwort_verschluesseln("x");
    EXPECT_EQ(one.size(), 4);
    EXPECT_TRUE(one.endsWith("=="));
}

TEST(GespeichertesPasswort, EachValueStartsFromTheInitialVector) {
    // Cipher feedback from a fixed start: a common prefix gives a common cipher prefix,
    // and ciphering twice gives the same value.
    EXPECT_EQ(passwort_verschluesseln("geheim"), passwort_verschluesseln("geheim"));
    const QByteArray a = QByteArray::fromBase64(passwort_verschluesseln("geheimA"));
    const QByteArray b = QByteArray::fromBase64(passwort_verschluesseln("geheimB"));
    EXPECT_EQ(a.left(6), b.left(6));
    EXPECT_NE(a.at(6), b.at(6));
}

TEST(GespeichertesPasswort, EmptyAndUndecodableValues) {
    EXPECT_EQ(passwort_verschluesseln(""), QByteArray());
    EXPECT_EQ(passwort_entschluesseln(""), QByteArray());
    EXPECT_EQ(passwort_entschluesseln("abc"), std::nullopt);  // length not a multiple of four
    EXPECT_EQ(passwort_entschluesseln("ab*d"), std::nullopt); // outside the alphabet
    EXPECT_EQ(passwort_entschluesseln("a==b"), std::nullopt); // padding in the middle
}

} // namespace
