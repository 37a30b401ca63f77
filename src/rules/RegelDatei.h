#pragma once

#include "rules/Sonderregeln.h"

namespace qib {

// The rules file "regeln_<safe name>.dat": the count of rules on the first line, then three
// lines per rule (Name, Guid, Regel); lines end with CR LF, LF alone is accepted.

enum class RegelDateiStatus {
    Geladen, // read; the list holds its rules
    ZuViele, // read, but the file holds more than 50 rules: the list holds the first 50
    Fehlt,   // no such file; the list is empty
    Defekt,  // present but not readable as a rules file; the list is empty
};

// The file's text for a list.
QByteArray regeldatei_text(const TSonderregelListe& liste);
// Reads a file's text into the list (which is emptied first).
RegelDateiStatus regeldatei_lesen(const QByteArray& text, TSonderregelListe& liste);

// The rule list together with what loading found, so that a save never replaces rules it
// could not read with an empty list.
class TRegelSpeicher final {
public:
    TSonderregelListe Sonderregeln;

    // Loads the file into Sonderregeln. A file that cannot be opened throws
    // std::system_error; the list is then empty and the file is protected as if damaged.
    RegelDateiStatus lade_regeln(const QByteArray& pfad);
    // Writes the list atomically. A damaged file found by the last load is left as it is
    // while the list is still empty; once the user has made new rules, the damaged file is
    // set aside (suffix ".defekt") and the new list is written. A file with more than 50
    // rules is never written over: the list could only hold the first 50 of them. Errors throw
    // std::system_error.
    void speicher_regeln(const QByteArray& pfad);

private:
    QByteArray DefekteDatei;     // path of the file the last load could not read
    QByteArray UnberuehrteDatei; // path of the file the last load found too long
};

} // namespace qib
