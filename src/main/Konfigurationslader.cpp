/*
 * Loading runs in a fixed order. lade_registry sets KonfigName and Programmordner first, because
 * lade_konfiguration, lade_regeln and every path built by ini_pfad, regeldatei and
 * einstellungsdatei depend on them. All loaders write into the Hauptzustand reached through Teile.
 * Both laden's result and speichern's early return read one flag, NichtSpeichern, so a failed or
 * cancelled load also blocks the save. File errors go to the fehler_melden hook, while notices
 * collect in Meldungen until ShowEvents. speichern writes back in the same order as loading:
 * registry, user.ini, settings file, rules file.
 */
#include "main/Konfigurationslader.h"

#include "config/Benutzerdaten.h"
#include "config/DatumZeit.h"
#include "config/IniDatei.h"
#include "main/Zielordner.h"
#include "password/GespeichertesPasswort.h"
#include "platform/Programmordner.h"
#include "platform/Registry.h"
#include "platform/Speichersperre.h"
#include "platform/Starteintraege.h"

#include <QDateTime>

#include <stdexcept>

namespace qib {

namespace {

// Programmordner ends with "/", so plain concatenation gives the file path, e.g. "/opt/prog/"
// becomes "/opt/prog/user.ini".
QByteArray ini_pfad(const Hauptzustand& zustand) {
    return zustand.Programmordner + "user.ini";
}

} // namespace

Konfigurationslader::Konfigurationslader(Konfigurationsteile teile, Hinweise& hinweise, Haken haken)
    : Teile(teile), Meldungen(hinweise), Hooks(std::move(haken)) {}

// The last field only says whether an undecipherable password is stored; its bytes never reach the
// run, which sees just Passwort.
RunConfig laufeinstellungen(const Hauptzustand& zustand) {
    return {zustand.Zielpfad,
            zustand.KonfigName,
            zustand.Basispfad,
            zustand.Passwort,
            zustand.Verschluesselungsart,
            zustand.Pruefen,
            !zustand.UnlesbaresPasswort.isEmpty()};
}

// Every node's record has the same fixed size, whatever the tree or node; Programmdaten installs
// this as OnRequestDataSize.
void Konfigurationslader::datengroesse(TTreeViewEx&, FolderNode*, int& size) {
    size = TFolderSettings::Groesse;
}

// The result is read after all three loaders, so a NichtSpeichern set by any of them makes it
// false.
bool Konfigurationslader::laden() {
    lade_registry();
    lade_konfiguration();
    lade_regeln();
    return !Teile.zustand.NichtSpeichern;
}

void Konfigurationslader::lade_registry() {
    Hauptzustand& zustand = Teile.zustand;
    // An existing autostart entry is rewritten with the program's current path, so that it
    // follows the program when it moves.
    const bool autostart = !Autostart::lesen().isEmpty();
    // A failed rewrite is reported but does not stop loading, and the old entry stays as it was.
    if (autostart) {
        try {
            Autostart::schreiben(programmdatei());
        } catch (const std::exception& fehler) {
            Hooks.fehler_melden(fehler);
        }
    }
    const Registry registry;
    // A missing or empty UserID falls back to windows_benutzer().
    zustand.KonfigName = registry.text("UserID").value_or(QByteArray());
    if (zustand.KonfigName.isEmpty())
        zustand.KonfigName = windows_benutzer();
    zustand.Programmordner = Programmordner();
    // Checked because calling an empty std::function throws bad_function_call; the other hooks are
    // not checked here.
    if (Hooks.registry_gelesen)
        Hooks.registry_gelesen(autostart, Hintergrundwerte::lesen(registry));
    // With the marker there is no real configuration name yet, so user.ini is left to
    // lade_konfiguration, which receives lade_benutzerdaten as one of its steps.
    if (zustand.KonfigName != NeuerBenutzerMarke)
        lade_benutzerdaten();
}

void Konfigurationslader::lade_benutzerdaten() {
    Hauptzustand& zustand = Teile.zustand;
    // An unreadable user.ini leaves the values empty; the save then stops at the same file,
    // before anything else is written.
    try {
        const IniDatei ini(ini_pfad(zustand));
        const Benutzerdaten daten =
            lies_benutzerdaten(ini, zustand.KonfigName, zu_tdatetime(QDateTime::currentDateTime()));
        // zielpfad uses the tree's path style, so the stored target path gets that style's
        // trailing separator.
        zustand.Zielpfad = zielpfad(daten.TargetPath, Teile.stil);
        zustand.Basispfad = daten.ExtractPath;
        zustand.Passwort = daten.Passwort;
        zustand.UnlesbaresPasswort = daten.UnlesbaresPasswort;
        // The notice is only queued here; it appears at the next ShowEvents, after the
        // configuration has loaded.
        if (!daten.UnlesbaresPasswort.isEmpty())
            Meldungen.AddEvent(UnlesbaresPasswortHinweis, HinweisArt::Fehler);
        zustand.Verschluesselungsart = daten.Verschluesselungsart;
        zustand.LastUpdate = daten.LastUpdate;
        zustand.Pruefen = daten.Pruefen;
    } catch (const std::exception& fehler) {
        Hooks.fehler_melden(fehler);
    }
}

void Konfigurationslader::lade_konfiguration() {
    Hauptzustand& zustand = Teile.zustand;
    TTreeViewEx& baumdatei = Teile.baumdatei;
    KonfigurationsSchritte schritte;
    // A corrupt file that was set aside is reported whatever LoadTreeFromFile returned.
    schritte.baum_laden = [this, &baumdatei](const QByteArray& datei) {
        const bool geladen = baumdatei.LoadTreeFromFile(datei);
        if (!baumdatei.beiseitegelegt().isEmpty())
            Meldungen.AddEvent("Die Einstellungsdatei " + datei + " ist beschädigt und wurde als " +
                                   baumdatei.beiseitegelegt() + " beiseitegelegt.",
                               HinweisArt::Fehler);
        return geladen;
    };
    // The window's hooks are passed on unchanged; whether an empty one is allowed is up to
    // qib::lade_konfiguration.
    schritte.standard_anlegen = Hooks.standard_anlegen;
    schritte.waehlen = Hooks.waehlen;
    schritte.lade_benutzerdaten = [this] { lade_benutzerdaten(); };
    try {
        const KonfigErgebnis ergebnis =
            qib::lade_konfiguration(zustand.Programmordner, zustand.KonfigName, schritte);
        // Shown in both branches, so notices collected before a failure still appear.
        Meldungen.ShowEvents();
        if (ergebnis == KonfigErgebnis::Abgebrochen)
            zustand.NichtSpeichern = true;
    } catch (const std::exception& fehler) {
        // A settings file or user.ini that exists but cannot be read: saving the empty tree
        // over it would lose the configuration, so the program ends without saving.
        Meldungen.ShowEvents();
        Hooks.fehler_melden(fehler);
        zustand.NichtSpeichern = true;
    }
}

void Konfigurationslader::lade_regeln() {
    const Hauptzustand& zustand = Teile.zustand;
    const QByteArray datei = regeldatei(zustand.Programmordner, zustand.KonfigName);
    try {
        // Neither Defekt nor ZuViele sets NichtSpeichern; the program saves as usual and only the
        // notice differs.
        const RegelDateiStatus status = Teile.regeln.lade_regeln(datei);
        if (status == RegelDateiStatus::Defekt)
            Meldungen.AddEvent("Die Regeldatei " + datei +
                                   " kann nicht gelesen werden. Sie bleibt unverändert, bis Sie "
                                   "neue Sonderregeln anlegen.",
                               HinweisArt::Fehler);
        else if (status == RegelDateiStatus::ZuViele)
            Meldungen.AddEvent("Die Regeldatei " + datei +
                                   " enthält mehr als 50 Sonderregeln. Es werden nur die ersten "
                                   "50 verwendet; die Datei bleibt unverändert, Änderungen an "
                                   "den Sonderregeln werden nicht gespeichert.",
                               HinweisArt::Warnung);
    } catch (const std::exception& fehler) {
        // A thrown error becomes an error notice, not a hook report, and does not set
        // NichtSpeichern either.
        Meldungen.AddEvent(QByteArray(fehler.what()), HinweisArt::Fehler);
    }
    Meldungen.ShowEvents();
}

void Konfigurationslader::speichern(const Hintergrundwerte& hintergrund) {
    const Hauptzustand& zustand = Teile.zustand;
    if (zustand.NichtSpeichern)
        return;
    // A failing step stops the save there: the files of the later steps keep their old content.
    try {
        Registry registry;
        // With KonfigWechsel the marker is stored, so the next start's lade_registry skips
        // user.ini and the chooser comes instead.
        registry.setText("UserID", zustand.KonfigWechsel ? QByteArray(NeuerBenutzerMarke)
                                                         : zustand.KonfigName);
        hintergrund.schreiben(registry);
        // A failed registry write is turned into an exception, so nothing below it, starting with
        // user.ini, is written.
        if (!registry.schreiben())
            throw std::runtime_error("Die Programmeinstellungen konnten nicht gespeichert werden.");

        // user.ini is read, changed and written whole: another program saving into the same
        // folder (here or on another machine sharing it) waits until this save is done.
        const Speichersperre sperre(zustand.Programmordner);
        // Opened only once the lock is held, so the read sees any save that another program
        // finished just before.
        IniDatei ini(ini_pfad(zustand));
        schreibe_benutzerdaten(ini, zustand.KonfigName,
                               {zustand.Zielpfad, zustand.Basispfad, zustand.Passwort,
                                zustand.LastUpdate, zustand.Verschluesselungsart, zustand.Pruefen,
                                zustand.UnlesbaresPasswort});
        ini.speichern();

        // Reached only if user.ini was saved; a throw here leaves the rules file with its old
        // content.
        Teile.baumdatei.SaveTreeToFile(
            einstellungsdatei(zustand.Programmordner, zustand.KonfigName));
        Teile.regeln.speicher_regeln(regeldatei(zustand.Programmordner, zustand.KonfigName));
    } catch (const std::exception& fehler) {
        Hooks.fehler_melden(fehler);
    }
}

} // namespace qib
