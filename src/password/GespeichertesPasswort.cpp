/*
 * Converts the stored password between plain bytes and Base64 text by running RC2 in 8-bit cipher
 * feedback, with a fresh cipher for each call. Empty input maps to empty output in both
 * directions; a malformed stored value yields nullopt.
 */
#include "password/GespeichertesPasswort.h"

#include "password/Rc2.h"

#include <QCryptographicHash>

namespace qib {

namespace {

// 8-bit cipher feedback over RC2. Each value is ciphered from a fresh register, so equal
// passwords always give equal stored values.
class Cfb8 final {
public:
    // The key is the 20-byte SHA-1 digest of the built-in string. The register starts as the
    // encryption of eight 0xff bytes.
    Cfb8() : rc2(QCryptographicHash::hash("mvb4te", QCryptographicHash::Sha1), 1024) {
        Rc2::Block allOnes;
        allOnes.fill(0xff);
        shiftRegister = rc2.encrypt(allOnes);
    }

    QByteArray encipher(const QByteArray& plain) { return run(plain, true); }
    QByteArray decipher(const QByteArray& cipher) { return run(cipher, false); }

private:
    QByteArray run(const QByteArray& in, bool enciphering) {
        QByteArray out(in.size(), '\0');
        for (qsizetype i = 0; i < in.size(); ++i) {
            const auto inByte = static_cast<std::uint8_t>(in[i]);
            const auto outByte = static_cast<std::uint8_t>(rc2.encrypt(shiftRegister)[0] ^ inByte);
            out[i] = static_cast<char>(outByte);
            // The register always takes in the ciphertext byte, which is the output when
            // enciphering and the input when deciphering, so both directions evolve the register
            // identically.
            const std::uint8_t cipherByte = enciphering ? outByte : inByte;
            std::copy(shiftRegister.begin() + 1, shiftRegister.end(), shiftRegister.begin());
            shiftRegister.back() = cipherByte;
        }
        return out;
    }

    Rc2 rc2;
    Rc2::Block shiftRegister{};
};

} // namespace

QByteArray passwort_verschluesseln(const QByteArray& passwort) {
    if (passwort.isEmpty())
        return {};
    return Cfb8().encipher(passwort).toBase64();
}

std::optional<QByteArray> passwort_entschluesseln(const QByteArray& gespeichert) {
    if (gespeichert.isEmpty())
        return QByteArray();
    // Rejects lengths that are not a multiple of four before decoding.
    if (gespeichert.size() % 4 != 0)
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(gespeichert, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return Cfb8().decipher(*decoded);
}

} // namespace qib
