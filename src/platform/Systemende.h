#pragma once

#include <QtGlobal>

namespace qib {

// What became of a request to switch the computer off or restart it.
enum class Systemende {
    Keines,        // no flags: nothing was requested
    Angefordert,   // the system took the request; the session will end the program
    Abgelehnt,     // the system refused it (no permission, no system bus); it keeps running
    Protokolliert, // QIB_SHUTDOWN_LOG: the request was only written to that file
};

// Asks systemd-logind (over the system D-Bus, not interactive) to restart the computer when the
// flags hold the restart flag 2, otherwise to switch it off (1 shut down, 8 power off). 0 asks
// for nothing.
//
// When the environment variable QIB_SHUTDOWN_LOG names a file, the flags are appended to it as
// one line in decimal and nothing is sent to the system: tests and trial runs never reach the
// real request.
Systemende systemende_anfordern(quint16 flags);

} // namespace qib
