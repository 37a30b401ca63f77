#pragma once

#include "archive/ArchiveRun.h"
#include "background/Hintergrundwerte.h"
#include "config/Konfigurationen.h"
#include "event/Notices.h"
#include "main/Hauptzustand.h"
#include "rules/RegelDatei.h"
#include "tree/FolderTree.h"
#include "tree/TreeViewEx.h"

#include <exception>
#include <functional>

namespace qib {

// What the configuration is loaded into and saved from: the main window's members, or those
// of a start without a display (Programmdaten).
struct Konfigurationsteile {
    Hauptzustand& zustand;
    TTreeViewEx& baumdatei; // the folder tree with its settings-file persistence
    TRegelSpeicher& regeln;
    const PathStyle& stil; // the tree's: the separator the target path ends with
};

// Loads the configuration at start and saves it at the end: the registry values, the user.ini
// values, the settings file into the folder tree and the rules file, in that order. The main
// window's show and close handlers and the start without a display use it alike. It knows no
// window: what it needs of one comes through its hooks, its notices go to the Hinweise given.
class Konfigurationslader final {
public:
    struct Haken {
        // The registry values have been read: whether an autostart entry exists, and the
        // background-archiving values (the window shows them in its controls).
        std::function<void(bool autostart, const Hintergrundwerte& werte)> registry_gelesen;
        // Makes the default entry of a new configuration; the window follows it with the
        // first-steps wizard.
        std::function<void()> standard_anlegen;
        // The chooser over the configuration names (see KonfigurationsSchritte::waehlen).
        std::function<KonfigWahl(const QList<QByteArray>& namen, QByteArray& gewaehlt)> waehlen;
        // The report of a failed file access: the window's error box, or a line on the console.
        std::function<void(const std::exception& fehler)> fehler_melden;
    };

    Konfigurationslader(Konfigurationsteile teile, Hinweise& hinweise, Haken haken);

    // The start's loaders in their order. False when the program is to end without saving
    // (Hauptzustand::NichtSpeichern).
    bool laden();

    // Saves the registry values (with the background values given), user.ini (under the
    // program folder's save lock), the settings file and the rules file. A failing step stops the
    // save there and is reported: the files of the later steps keep their old content. Nothing is
    // saved once NichtSpeichern is set.
    void speichern(const Hintergrundwerte& hintergrund);

    // The size of a node's record in the settings file.
    static void datengroesse(TTreeViewEx& sender, FolderNode* node, int& size);

private:
    // The autostart entry (rewritten with the program's path when there is one), the
    // configuration name, the program folder and the background values; then the user.ini
    // values unless the next start is to offer the configuration chooser.
    void lade_registry();
    // The user.ini values of the active configuration, the target path with its separator; an
    // unreadable user.ini leaves them empty and is reported. A stored password that cannot be
    // deciphered is kept as it stands and reported: no backup runs until a new one is set.
    void lade_benutzerdaten();
    // The settings file of the configuration, a new one, or the chooser's choice.
    void lade_konfiguration();
    void lade_regeln();

    Konfigurationsteile Teile;
    Hinweise& Meldungen;
    Haken Hooks;
};

// What a run takes from the configuration: the target path, the configuration's name, the
// restore base, the password with its method (or that it could not be deciphered), and whether
// a backup checks what it wrote.
RunConfig laufeinstellungen(const Hauptzustand& zustand);

// Everything the configuration consists of while the program runs without a main window.
struct Programmdaten {
    Hauptzustand zustand;
    FolderTree baum;
    TTreeViewEx baumdatei{baum};
    TRegelSpeicher regeln;
    Hintergrundwerte hintergrund;

    Programmdaten() { baumdatei.OnRequestDataSize = &Konfigurationslader::datengroesse; }
    Konfigurationsteile teile() { return {zustand, baumdatei, regeln, baum.stil()}; }
};

} // namespace qib
