// Guards the RC2 block cipher against the test vectors of RFC 2268, which cover the key
// expansion with short, long and odd effective key lengths.
#include "password/Rc2.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// Key, plaintext and ciphertext are hex strings, with the effective key length in bits given
// separately from the key's own length.
struct Vector {
    const char* key;
    int effectiveBits;
    const char* plain;
    const char* cipher;
};

// The effective bits differ from eight times the key length in several rows (63, 129). This
// exercises the key expansion's reduction step, not only whole-byte keys.
const Vector rfc2268Vectors[] = {
    {"0000000000000000", 63, "0000000000000000", "ebb773f993278eff"},
    {"ffffffffffffffff", 64, "ffffffffffffffff", "278b27e42e2f0d49"},
    {"3000000000000000", 64, "1000000000000001", "30649edf9be7d2c2"},
    {"88", 64, "0000000000000000", "61a8a244adacccf0"},
    {"88bca90e90875a", 64, "0000000000000000", "6ccf4308974c267f"},
    {"88bca90e90875a7f0f79c384627bafb2", 64, "0000000000000000", "1a807d272bbe5db1"},
    {"88bca90e90875a7f0f79c384627bafb2", 128, "0000000000000000", "2269552ab0f85ca6"},
    {"88bca90e90875a7f0f79c384627bafb216f80a6f85920584c42fceb0be255daf1e", 129, "0000000000000000",
     "5b78d3a43dfff1f1"},
};

TEST(Rc2, EncryptsTheVectorsOfRfc2268) {
    for (const Vector& v : rfc2268Vectors) {
        const qib::Rc2 rc2(QByteArray::fromHex(v.key), v.effectiveBits);
        const QByteArray plain = QByteArray::fromHex(v.plain);
        // The block starts zeroed and the plaintext, 16 hex digits or 8 bytes in every row, fills
        // it completely.
        qib::Rc2::Block block{};
        std::copy(plain.begin(), plain.end(), block.begin());
        const qib::Rc2::Block out = rc2.encrypt(block);
        const QByteArray cipher(reinterpret_cast<const char*>(out.data()), 8);
        // The result is compared as hex, so a mismatch prints readable digits along with the key
        // and bit count.
        EXPECT_EQ(cipher.toHex(), QByteArray(v.cipher)) << v.key << " / " << v.effectiveBits;
    }
}

} // namespace
