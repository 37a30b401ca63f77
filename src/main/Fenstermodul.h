#pragma once

// The windows are a library of their own, libqibfenster.so, which the program loads only when
// there is a display: a start without one (cron, a systemd timer, a server) then neither maps
// nor relocates Qt Widgets and Qt Gui with the many libraries they bring along. The library
// takes the logic from the program file itself, so that its state exists once.

extern "C" {
// The entry point of libqibfenster.so: the start with windows, from the application on.
// Qt keeps the address of argc for as long as the application lives. Gives the exit status.
int QibFensterStart(int* argc, char** argv);
}

namespace qib {

inline constexpr char FensterBibliothek[] = "libqibfenster.so";

// Loads the windows' library, found as the zip libraries are, and starts the program with
// windows. A library that cannot be loaded is an error line on standard error and status 1.
int mit_fenstern_starten(int& argc, char** argv);

} // namespace qib
