#pragma once

#include "update/Updateantwort.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <optional>

namespace qib {

class Hinweise;

// The last-check value that means "never check automatically" (stored as 29 December 1899).
inline constexpr double NieSuchenWert = -1.0;

// The update server asked when QIB_UPDATE_HOST is not set. The name lies in a domain reserved
// for examples, so a build that nobody configured sends nothing to a stranger's server.
inline constexpr char StandardUpdateHost[] = "updates.morvane.example";

// The answers of Tfrmupdateask.
enum class Updatefrage { JetztSuchen, SpaeterSuchen, NieSuchen, Geschlossen };

// Whether the automatic check at start is due: not when the user chose "Nie suchen", not within
// 30 days of the last check, and not when the program was started with a command-line argument.
// A check by hand is always due.
bool update_faellig(bool vonHand, double letztePruefung, double jetzt, const QByteArray& argument1);

// Records the answer of Tfrmupdateask in the last-check time; true when the check may go ahead.
bool frage_update_auswerten(Updatefrage antwort, double& letztePruefung, double jetzt);

// The installed version "major.minor.release.build" and the build number sent to the server:
// everything after the last ".".
QByteArray installierte_version();
QByteArray build_nummer(const QByteArray& version);

// The server: QIB_UPDATE_HOST (host or host:port) or StandardUpdateHost.
QByteArray update_host();
// "http://" + host + "/qib/get_version.php?major=1&build=" + build.
QUrl anfrage_adresse(const QByteArray& host, const QByteArray& build);

// A download address from the server is opened only when it is an http or https address with a
// host; anything else (a local file, a program, another scheme) could make the desktop run it.
bool download_erlaubt(const QByteArray& adresse);

// pruefe_update: the whole check, driven through its seams so that it runs without windows.
class Updatepruefung final {
public:
    // letztePruefung and argument1 are the main window's: the last-check time and the first
    // command-line argument of this process.
    Updatepruefung(double& letztePruefung, const QByteArray& argument1, Hinweise& hinweise);
    Updatepruefung(const Updatepruefung&) = delete;
    Updatepruefung& operator=(const Updatepruefung&) = delete;

    // Shows Tfrmupdateask and returns the answer.
    std::function<Updatefrage()> Fragen;
    // The GET: the body, or nothing when the connection failed or the status was 400 or above.
    std::function<std::optional<QByteArray>(const QUrl&)> Abrufen;
    // Shows the result in Tfrmupdate.
    std::function<void(const Updateergebnis&)> Zeigen;
    // "Now" as days since 30 December 1899 (tests set the clock).
    std::function<double()> Jetzt;

    void pruefe_update(bool vonHand);
    // Shows Tfrmupdateask and records the answer; true when the user wants the check now.
    bool frage_update();

private:
    double& LetztePruefung;
    const QByteArray& Argument1;
    Hinweise& Hinweise_;
};

} // namespace qib
