#pragma once

#include <QByteArray>

namespace qib {

// Names stored by MS-DOS hosts are in the OEM code page 850; this platform's names are UTF-8.
// Bytes below 0x80 stay as they are; each byte from 0x80 up becomes its UTF-8 character.
QByteArray cp850ToUtf8(const QByteArray& oem);

} // namespace qib
