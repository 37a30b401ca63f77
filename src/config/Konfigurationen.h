#pragma once

#include "event/Notices.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace qib {

// Several configurations live side by side in the program folder. One exists when user.ini
// has a section of its name and both its settings file and its rules file are there.

// The login name of the user running the program (at most 254 characters), or "SingleUser".
QByteArray windows_benutzer();

// Programmordner + art + sicherer_name(konfigName) + ".dat", art being "einstellungen_" or
// "regeln_".
QByteArray konfig_dateiname(const QByteArray& programmordner, const char* art,
                            const QByteArray& konfigName);
QByteArray einstellungsdatei(const QByteArray& programmordner, const QByteArray& konfigName);
QByteArray regeldatei(const QByteArray& programmordner, const QByteArray& konfigName);

// Erases every user.ini section whose settings file or rules file is missing (the remaining
// file stays), and returns the sections left, in file order. The section named schonen is
// not erased when its files are missing, but is not returned either.
QList<QByteArray> konfigurationen_bereinigen(const QByteArray& programmordner,
                                             const QByteArray& schonen = {});

// The chooser's three results.
enum class KonfigWahl { Laden, NeuErstellen, Abbrechen };

// What lade_konfiguration needs from the main window.
struct KonfigurationsSchritte {
    // LoadTreeFromFile of the settings file; false when it is missing, or damaged and set
    // aside (then the configuration counts as one whose file is missing).
    std::function<bool(const QByteArray& datei)> baum_laden;
    // The default entry for a new configuration, then the first-steps wizard.
    std::function<void()> standard_anlegen;
    // The chooser over the configuration names; sets the chosen name for Laden.
    std::function<KonfigWahl(const QList<QByteArray>& namen, QByteArray& gewaehlt)> waehlen;
    // The user.ini values of konfigName: of the configuration chosen in the chooser, and of
    // a new one before its default entry is made (empty values when it has no section).
    std::function<void()> lade_benutzerdaten;
};

enum class KonfigErgebnis { Geladen, Angelegt, Abgebrochen };

// Finds and loads the configuration at start: prunes, loads konfigName's settings file, or
// creates a configuration of the user's name when there is none, or lets the user choose.
// konfigName is changed as the choice goes. Abgebrochen: the user cancelled the chooser and
// the program is to end without saving.
KonfigErgebnis lade_konfiguration(const QByteArray& programmordner, QByteArray& konfigName,
                                  const KonfigurationsSchritte& schritte);

// Whether "Neu erstellen" may be offered: not when the user's own configuration exists.
bool neu_erstellen_erlaubt(const QByteArray& programmordner);

// The check of the switch command: prunes, then true (with the two notices of the coming
// switch) when a configuration other than konfigName exists, else false with the notice that
// there is none. The caller shows the notices.
bool konfiguration_wechseln_moeglich(const QByteArray& programmordner, const QByteArray& konfigName,
                                     Hinweise& hinweise);

} // namespace qib
