/*
 * Maps the user.ini text to the encryption method and back; reading ignores surrounding whitespace
 * and case, so " aes256 " gives Aes256.
 */
#include "password/Verschluesselung.h"

namespace qib {

Verschluesselung verschluesselung_lesen(const QByteArray& wert) {
    return wert.trimmed().compare("AES256", Qt::CaseInsensitive) == 0 ? Verschluesselung::Aes256
                                                                      : Verschluesselung::Zip;
}

QByteArray verschluesselung_text(Verschluesselung verschluesselung) {
    return verschluesselung == Verschluesselung::Aes256 ? "AES256" : "ZIP";
}

} // namespace qib
