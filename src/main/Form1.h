#pragma once

#include "archive/ArchiveRun.h"
#include "main/Hauptzustand.h"
#include "main/Konfigurationslader.h"
#include "main/Pfadfeld.h"
#include "platform/Systemende.h"
#include "rules/RegelDatei.h"
#include "tree/FolderTree.h"
#include "tree/TreeViewEx.h"

#include <QMainWindow>

#include <exception>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QSessionManager;
class QSlider;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;

namespace qib {

class FolderTreeModel;
class Hintergrundsteuerung;
class Onlineupdate;

// The main window "QIB Archiver SE": the folder tree ItemTree on the left, five pages on the right.
// Everything persistent is loaded in FormShow and saved in speicher_einstellungen, both through a
// Konfigurationslader over the window's state, tree and rules. Controls are public members with
// the names the other parts use; every one also carries its object name.
class TForm1 final : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    Hauptzustand& zustand() { return zustand_; }
    FolderTree& baum() { return baum_; }
    FolderTreeModel& baummodell() { return *modell_; }

    // --- start and end ---
    // The show handler: loads the configuration (Konfigurationslader::laden), then runs the
    // steps below in this order. Runs whenever the window becomes visible, and is called
    // directly by the unattended start, which keeps the window hidden.
    void FormShow();
    // Whether the window may close; background archiving may decide otherwise.
    bool FormCloseQuery();
    // The close handler: saves everything; closing the main window then ends the program.
    void FormClose();
    // The desktop session asks before log-off or shutdown: the close query's answer; the settings
    // are saved either way.
    bool sitzungsende_erlaubt();
    // The system asks the program to end (SIGTERM, SIGHUP, SIGINT): as at the session
    // manager's request the settings are saved, then the program ends without asking, also
    // from inside a modal dialog or a run (which stops at its next step).
    void sitzungsende();
    // A second start of the program asked for its window: the run window or dialog that is
    // open, else the main window (back from the tray if it sits there).
    void nach_vorne();
    // The unattended mode neither restores nor saves the window placement.
    void setPlatzierungAktiv(bool aktiv) { platzierungAktiv_ = aktiv; }

    // The show handler's steps after the loader's, in order.
    void fuelle_regellisten();
    void seite_sperren();
    void pruefe_update(bool vonHand);

    // Saves the registry values, user.ini, the settings file and the rules file.
    void speicher_einstellungen();
    // The target and restore paths: set in the state (the target with its separator at the
    // end) and shown in their line edits.
    void zielpfad_setzen(const QByteArray& pfad);
    void basispfad_setzen(const QByteArray& pfad);

    // The special rules of the loaded configuration, and the settings-file persistence of the tree.
    TSonderregelListe& Sonderregeln() { return regeln_.Sonderregeln; }
    TTreeViewEx& ItemTreeEx() { return ItemTreeEx_; }

    // --- the folder tree ---
    // Creates the default entry of a new configuration; the first-steps wizard then follows.
    void standard_anlegen();
    FolderNode* ausgewaehlt() const;
    void auswaehlen(FolderNode* knoten);
    void ordner_hinzufuegen();
    void ordner_entfernen();
    void unterordner_nicht_sichern();
    void unterordner_erben();

    // --- the folder page ---
    void ordner_anzeigen(FolderNode* knoten);
    void seite_aktualisieren();
    // Checks the rule references of a record that is about to be shown (rules part).
    void pruefe_regelverweise(TFolderSettings& e);

    // --- background archiving, the update check and the wizard (Form1Hintergrund.cpp) ---
    // Sets them up once the window list has created their dialogs.
    void hintergrund_einrichten();
    Hintergrundsteuerung& Hintergrund() { return *hintergrund_; }
    Onlineupdate& Aktualisierung() { return *aktualisierung_; }
    // "&Starten" on the page "Erweitert": the wizard from its first page.
    void Button5Click();
    // "&Konfigurieren": the background-archiving dialog.
    void Button6Click();

    // --- the runs over the archives and the password (Form1Laeufe.cpp) ---
    void toolbArchiveClick();
    void btnRestoreClick();
    void Button2Click(); // "Aufräumen"
    void Button3Click(); // "Löschen"
    void btnPasswordClick();
    // Deletes the archive of every folder of the tree and empties every tag.
    void alle_archive_loeschen();

    // The status line: how the last backup and restore from the window ended, from user.ini.
    void laufstatus_zeigen();
    QLabel* lbLaufstatus;

    // --- the other commands of the main window (Form1Befehle.cpp) ---
    void btnSelectTargetDirClick(); // "..." of the target folder
    // Warns once when the target folder lies in a folder that is backed up: a run leaves it
    // out. Called when the target is set and when a folder is added.
    void ziel_pruefen();
    void Button4Click(); // "..." of the restore base folder
    // On every change of cbWindowsStart, also when the start ticks it: writes or deletes the
    // autostart entry.
    void cbWindowsStartClick(bool angekreuzt);
    void Button1Click(); // "Erstellen": the desktop link
    // A desktop link that starts the program with the arguments.
    void verknuepfung_anlegen(const QByteArray& argumente, const QByteArray& name);
    void Info1Click(); // "Erweiterte &Info für Ordner"
    void toolbHelpClick();
    void ToolButton3Click(); // about
    // Shutdown choice, save, then the backup run and the shutdown.
    void ToolButton4Click();
    // Asks the system to shut down or restart after a run, as Abschaltmodus says. When the
    // request is only recorded (QIB_SHUTDOWN_LOG), the program ends as if the session had
    // asked it to.
    Systemende herunterfahren();
    // True once the program is to end without saving (the configuration chooser was
    // cancelled, or a settings file could not be read).
    bool endetOhneSpeichern() const { return zustand_.NichtSpeichern; }

    // Window placement in the registry values Left, Top, Width, Height and State.
    void platzierung_laden();
    void platzierung_speichern();

    // --- controls ---
    QToolButton* toolbArchive;
    QToolButton* ToolButton4;
    QToolButton* toolbAdd;
    QToolButton* toolbDelete;
    QToolButton* toolbHelp;
    QToolButton* ToolButton3;
    QToolButton* ToolButton6;
    QLabel* imgLogo;

    QTreeView* ItemTree;
    QMenu* PopupTree;
    QAction* Hinzufgen1;
    QAction* Entfernen1;
    QAction* Info1;
    QAction* AlleuntergeordnetenOrdnernichtsichern1;
    QAction* AlleuntergeordnetenOrdnererbenEinstellungen1;

    QTabWidget* PageControl1;
    // "Ordnereinstellungen"
    QCheckBox* cbInheritSettings;
    QGroupBox* gbIndividualSettings;
    QCheckBox* cbNewFolder;
    QCheckBox* cbNoArchive;
    QGroupBox* gbArchiveRules;
    QCheckBox* cbArchiveOnly;
    QComboBox* comboArchiveOnly;
    QCheckBox* cbArchiveExclude;
    QComboBox* comboArchiveExclude;
    QPushButton* btnEditLists;
    QLabel* lbInfo;
    QLabel* lbHelp;
    QGroupBox* gbAdvancedSettings;
    QLabel* lbCompression;
    QLabel* lbCompressionLow;
    QSlider* tbCompression;
    QLabel* lbCompressionHigh;
    // "Ziel"
    Pfadfeld* edTargetPath;
    QPushButton* btnSelectTargetDir;
    QLabel* Label6;
    QPushButton* btnPassword;
    // "Optionen"
    QPushButton* Button1;
    QLabel* Label20;
    QCheckBox* cbWindowsStart;
    QCheckBox* cbVerifyArchives;
    QPushButton* Button2;
    QPushButton* Button3;
    // "Wiederherstellen"
    QLabel* Label15;
    Pfadfeld* edExtractBase;
    QPushButton* Button4;
    QPushButton* btnRestore;
    // "Erweitert"
    QPushButton* btnDifConfig;
    QLabel* Label16;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button8;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void kopf_anlegen(QWidget* kopf);
    QToolBar* werkzeugleiste_anlegen();
    void baum_anlegen();
    QWidget* seite_ordner();
    QWidget* seite_ziel();
    QWidget* seite_optionen();
    QWidget* seite_wiederherstellen();
    QWidget* seite_erweitert();
    void knoten_auswaehlen_bei_einfuegen(FolderNode* knoten);
    void hoehe_nach_inhalt();

    // Handlers of the folder page. The two boxes that act on the node's own record share one.
    void eigene_einstellung_setzen(const QCheckBox* box, std::uint8_t TFolderSettings::*feld);
    void cbInheritSettingsClick();
    void cbNewFolderClick();
    void cbNoArchiveClick();
    void cbArchiveOnlyClick();
    void cbArchiveExcludeClick();
    void tbCompressionChange(int position);
    void btnEditListsClick();
    // "&Laden" on the page "Erweitert": another configuration at the next start.
    void btnDifConfigClick();
    // The application's error report for a failed file access.
    void fehler_melden(const std::exception& fehler);
    // The loader over this window's state, tree and rules, with its notices window and hooks.
    Konfigurationslader lader();
    // Shows the state's paths in the line edits and its check setting in cbVerifyArchives.
    void zustand_anzeigen();

    void sitzung_beenden(QSessionManager& sitzung);
    void laeufe_verbinden();
    void befehle_verbinden();
    // Keeps how the run just ended in user.ini and shows it in the status line.
    void laufbilanz_merken(bool sicherung);

    Hauptzustand zustand_;
    FolderTree baum_;
    TTreeViewEx ItemTreeEx_{baum_};
    TRegelSpeicher regeln_;
    FolderTreeModel* modell_;
    bool endet_ = false; // sitzungsende has run
    bool platzierungAktiv_ = true;
    bool platzierungGeladen_ = false;
    // The automatic update check waits for the window's first painting (see FormShow).
    bool updatepruefungNachAnzeige_ = false;
    Hintergrundsteuerung* hintergrund_ = nullptr;
    Onlineupdate* aktualisierung_ = nullptr;
};

} // namespace qib
