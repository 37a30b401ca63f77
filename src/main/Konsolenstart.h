#pragma once

#include <QByteArray>

namespace qib {

class Endesignale;

// The unattended backup "/archive" without a display. It builds no window: the configuration
// is loaded as the interactive start loads it, the backup runs on the logic classes with the
// console as its view, and notices and progress are lines on standard error; the notices are
// also kept for the next interactive start, as those of every unattended run. Every question
// takes the answer that changes nothing: the configuration chooser and the shutdown dialog
// count as cancelled, the first-steps wizard does not come. The program then ends (saving),
// also where background archiving would have sent the windows to the tray, since there is
// none to return from; after a shutdown request it waits for the session's end. An end
// request of the system (endesignale) stops the run after its current step and saves what it
// has done. Gives the exit status (rueckgabewert).
int ohne_fenster_archivieren(const QByteArray& argument2, const Endesignale& endesignale);

} // namespace qib
