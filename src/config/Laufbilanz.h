#pragma once

#include "config/IniDatei.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace qib {

// How the last backup and the last restore started from the window ended, for the main
// window's status line. Kept in user.ini in the configuration's section, under the keys
// "LetzteSicherung" and "LetzteWiederherstellung", as "<ISO date-time>|<done>|<failed>|<0 or
// 1 for cancelled>", so that a change of the locale does not make it unreadable.
enum class Laufart { Sicherung, Wiederherstellung };

struct Laufbilanz {
    QDateTime Ende;
    int Gelungen = 0;       // folders saved, or archives (one per folder) restored
    int Fehlgeschlagen = 0; // folders or archives whose zip operation failed
    bool Abgebrochen = false;
};

void schreibe_laufbilanz(IniDatei& ini, const QByteArray& konfigName, Laufart art,
                         const Laufbilanz& bilanz);
// Nothing when the key is missing or not readable.
std::optional<Laufbilanz> lies_laufbilanz(const IniDatei& ini, const QByteArray& konfigName,
                                          Laufart art);

// "Letzte Sicherung: <date time>, 3 Ordner gesichert, 1 fehlgeschlagen" and the same for the
// restore, one line each; empty when neither has run.
QString statuszeile(const std::optional<Laufbilanz>& sicherung,
                    const std::optional<Laufbilanz>& wiederherstellung,
                    const QLocale& locale = QLocale::system());

} // namespace qib
