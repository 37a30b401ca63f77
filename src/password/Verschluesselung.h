#pragma once

#include <QByteArray>

namespace qib {

// How a configuration's archives are encrypted: the classic zip method, which every unzip
// program opens but which falls to a known-plaintext attack, or AES-256, which withstands it
// but needs a program that reads the WinZip AES format (7-Zip, bsdtar, WinZip, ours).
enum class Verschluesselung { Zip, Aes256 };

// The user.ini value "Verschluesselung": "AES256" (any case) chooses AES-256; "ZIP", a
// missing key and every other value give the classic method, so that archives stay readable
// wherever they were unless the user chose otherwise.
Verschluesselung verschluesselung_lesen(const QByteArray& wert);
QByteArray verschluesselung_text(Verschluesselung verschluesselung);

} // namespace qib
