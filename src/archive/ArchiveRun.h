#pragma once

#include "archive/Archivbenennung.h"
#include "archive/RunSeams.h"
#include "event/Notices.h"
#include "platform/Einhaengepunkte.h"
#include "rules/Sonderregeln.h"
#include "tree/FolderTree.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace qib {

// What the main window hands to a run: its target path (edTargetPath, ending with the
// separator), the restore base folder (edExtractBase), the archive password (Passwort) with
// its method, the configuration's name (KonfigName) and whether a backup reads back and
// tests what it wrote (cbVerifyArchives). PasswortUnlesbar: the stored password could not be
// deciphered, so a backup would be written without the encryption it was meant to have.
struct RunConfig {
    QByteArray Zielpfad;
    QByteArray KonfigName;
    QByteArray Basispfad;
    QByteArray Passwort;
    Verschluesselung Verschluesselungsart = Verschluesselung::Zip;
    bool Pruefen = false;
    bool PasswortUnlesbar = false;
};

// The progress kinds of the zip engine's OnProgress event, in their numeric order.
enum class RunProgress { FileStart = 0, Bytes = 1, BatchEnd = 2, TotalFiles = 3, TotalSize = 4 };

// What a run does: back up the folders of the tree, restore every archive of the target
// folder, or clean the archives up (remove what no longer exists).
enum class Laufmodus { Sichern, Wiederherstellen, Aufraeumen };

// The answers of the cancel dialog.
enum class CancelAnswer { Ja, Nein, Abbrechen };

// The run driver of the run window: one backup, restore or cleanup run over the folder tree,
// with its progress arithmetic and its cancel handling. The window owns it and serves as its
// view; the driver knows no widgets.
class ArchiveRun final {
public:
    ArchiveRun(FolderTree& tree, const TSonderregelListe& regeln, RunZip& zip, RunView& view,
               Hinweise& notices);
    ArchiveRun(const ArchiveRun&) = delete;
    ArchiveRun& operator=(const ArchiveRun&) = delete;

    Laufmodus Modus = Laufmodus::Aufraeumen;
    bool Abbruch = false;
    // Nobody watches the run (the command line, the shutdown button, the tray timer): it
    // asks nothing and reports only through notices, so that it never waits for a click.
    bool Unbeaufsichtigt = false;
    // The mount points a cleanup asks before it takes a missing folder for a deleted one.
    const Einhaengepunkte* Einhaengungen = &Einhaengepunkte::dieses_system();

    // The run itself (the activation handler's steps after the started check).
    void ausfuehren(const RunConfig& config);

    // The zip engine's events, forwarded by the window.
    void ZipEngine1Progress(RunProgress kind, quint32 size);
    void ZipEngine1PasswordError(QByteArray& NewPassword, quint32 RepeatCount);
    // The answer of the cancel dialog.
    void abbrechen(CancelAnswer answer);

    // The folders and archives whose zip operation failed in the last run, with the engine's
    // messages. A run with such failures counts as failed.
    struct Fehler {
        QByteArray pfad;
        QByteArray meldung;
    };
    const QList<Fehler>& fehler() const { return Fehlerliste; }
    bool fehlgeschlagen() const { return !Fehlerliste.isEmpty(); }
    // Whether the last run got past its checks (configuration complete, target writable) and
    // walked the tree.
    bool gelaufen() const { return Gelaufen; }
    // The folders saved, or archives restored, without failure in the last run.
    int gelungen() const { return Gelungen; }

    // Called between the writing of an archive and its check, with the archive's path; tests
    // damage the archive here to see that the check finds it.
    std::function<void(const QByteArray& archiv)> VorDerPruefung;

    int Zaehler = 0;
    int entirePosition() const { return EntirePosition; }
    int entireMaximum() const { return EntireMaximum; }

private:
    void baum_durchlaufen(bool count_only);
    void ordner_sichern(FolderNode* node);
    void archive_wiederherstellen(bool count_only);
    void ordner_aufraeumen(FolderNode* node);
    // Whether a folder of the tree is there, was deleted, or cannot be reached right now.
    enum class Ordnerzustand { Vorhanden, Verschwunden, Unerreichbar };
    Ordnerzustand ordner_zustand(const FolderNode* node) const;
    void verschwundene_entfernen();
    void entire_step();
    void melde_fehler(const QByteArray& pfad, const ZipFehler& fehler);
    ZipFehler archiv_pruefen(const QByteArray& archive, const QList<Eintragsstand>& vorher);
    QByteArray mit_trenner(QByteArray path) const;

    FolderTree& Tree;
    const TSonderregelListe& Regeln;
    RunZip& Zip;
    RunView& View;
    Hinweise& Notices;
    RunConfig Config;
    std::optional<Archivbenennung> Naming; // for the target and configuration of this run

    qint64 StapelGesamt = 0;
    qint64 StapelErledigt = 0;
    int EntireMaximum = 10001;
    int EntirePosition = 0;
    // The running library operation was given up on purpose (stopped by the user, or a wrong
    // password already reported); its failure is no failure of the run.
    bool Aufgegeben = false;
    bool Gelaufen = false;
    int Gelungen = 0;
    QList<Fehler> Fehlerliste;
};

// Whether the tree holds a folder besides the default entry.
bool mindestens_zwei_knoten(const FolderTree& tree);

// The topmost folder of the tree (not path-only) that is the target folder or holds it, or
// null. A run leaves the target folder out of such a folder.
const FolderNode* ordner_um_ziel(const FolderTree& tree, const QByteArray& ziel);

// Deletes the archives of the node, its following siblings and everything below them, and
// empties their tags.
void loesche_archive(const FolderTree& tree, const Archivbenennung& naming, FolderNode* node);

// The archive files of the node and of everything below it that exist now: what removing
// the folder from the tree deletes.
QList<QByteArray> archive_des_teilbaums(const FolderTree& tree, const Archivbenennung& naming,
                                        const FolderNode* node);

} // namespace qib
