#pragma once

#include <QByteArray>

namespace qib {

// Abschaltmodus, what to do with the computer after a backup run that follows a shutdown
// choice: 0 nothing, otherwise the flags of the shutdown request.
namespace Abschalten {
inline constexpr quint16 Nichts = 0;
inline constexpr quint16 Neustart = 2;           // restart
inline constexpr quint16 Ausschalten = 8;        // power off, command line "/shutdown"
inline constexpr quint16 Herunterfahren = 1 | 8; // shut down and power off, the dialog's choice
} // namespace Abschalten

// The mode the second command-line argument asks for: exactly "/reboot" restarts, exactly
// "/shutdown" switches off, anything else (also none) does nothing.
quint16 abschaltmodus_lesen(const QByteArray& argument2);

} // namespace qib
