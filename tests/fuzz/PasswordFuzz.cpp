// Fuzz entry of the stored-password form (Base64 over RC2 in 8-bit cipher feedback): any
// stored value must decode to a password or be refused, and any password bytes must encipher
// to a value of the promised length that deciphers back to the same bytes.
#include "password/GespeichertesPasswort.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The bytes as a value read from user.ini.
    if (const auto passwort = qib::passwort_entschluesseln(bytes)) {
        if (qib::passwort_entschluesseln(qib::passwort_verschluesseln(*passwort)) != *passwort)
            std::abort();
    } else if (bytes.isEmpty()) {
        std::abort();
    }

    // The bytes as a password typed by the user.
    const QByteArray gespeichert = qib::passwort_verschluesseln(bytes);
    if (gespeichert.size() != 4 * ((bytes.size() + 2) / 3))
        std::abort();
    if (qib::passwort_entschluesseln(gespeichert) != bytes)
        std::abort();
    return 0;
}
