#include "archive/ArchiveRun.h"

#include "password/GespeichertesPasswort.h"
#include "platform/Dateisystem.h"

#include <system_error>

#include <QHash>
#include <QtMath>

namespace qib {

namespace {

FolderNode* erster_knoten(const FolderTree& tree) {
    return tree.isEmpty() ? nullptr : tree.topLevel().front().get();
}

// The node after this one's subtree: its next sibling, else that of its nearest ancestor
// below stop (nothing when there is none).
FolderNode* nach_teilbaum(const FolderTree& tree, const FolderNode* node,
                          const FolderNode* stop = nullptr) {
    for (const FolderNode* n = node; n && n != stop; n = n->parent())
        if (FolderNode* sibling = tree.naechstes_geschwister(n))
            return sibling;
    return nullptr;
}

// The node after this one in depth-first order, each node before its children.
FolderNode* naechster_knoten(const FolderTree& tree, const FolderNode* node) {
    return node->childCount() > 0 ? node->child(0) : nach_teilbaum(tree, node);
}

// The default entry is the top-level node of that caption; a folder of the same name further
// down is a folder like any other and is backed up.
bool ist_standard_eintrag(const FolderNode* node) {
    return !node->parent() && node->hat_standard_caption();
}

} // namespace

ArchiveRun::ArchiveRun(FolderTree& tree, const TSonderregelListe& regeln, RunZip& zip,
                       RunView& view, Hinweise& notices)
    : Tree(tree), Regeln(regeln), Zip(zip), View(view), Notices(notices) {}

QByteArray ArchiveRun::mit_trenner(QByteArray path) const {
    if (!path.endsWith(Tree.stil().trenner()))
        path += Tree.stil().trenner();
    return path;
}

void ArchiveRun::ausfuehren(const RunConfig& config) {
    Config = config;
    Naming.emplace(Tree, Config.Zielpfad, Config.KonfigName);
    Fehlerliste.clear();
    Aufgegeben = false;
    Gelaufen = false;
    Gelungen = 0;
    View.nachrichten_verarbeiten();
    View.lbActions("Init...");
    View.lbDescrib("");

    if (Config.Zielpfad.isEmpty() || !mindestens_zwei_knoten(Tree)) {
        Notices.AddEvent("Bitte vervollständigen Sie zuerst die Konfiguration.",
                         HinweisArt::Information);
        Notices.ShowEvents();
        Abbruch = true;
        View.schliessen();
        return;
    }
    if (Modus == Laufmodus::Sichern && Config.PasswortUnlesbar) {
        Notices.AddEvent(SicherungOhnePasswortHinweis, HinweisArt::Fehler);
        Notices.ShowEvents();
        Abbruch = true;
        View.schliessen();
        return;
    }
    if (Modus == Laufmodus::Sichern && !schreibtest(Config.Zielpfad)) {
        // Abbruch keeps its value: in the command-line mode a requested shutdown still follows.
        Notices.AddEvent("Auf das Zielverzeichnis kann nicht schreibend zugeriffen werden. ",
                         HinweisArt::Fehler);
        Notices.ShowEvents();
        View.schliessen();
        return;
    }

    Gelaufen = true;
    // The zip libraries are loaded once for the whole run, not once per folder, and unloaded
    // when it ends, however it ends.
    Zip.BibliothekenHalten(true);
    const struct Freigabe {
        RunZip& zip;
        ~Freigabe() { zip.BibliothekenHalten(false); }
    } freigabe{Zip};
    Zaehler = 0;
    Abbruch = false;
    if (Modus == Laufmodus::Wiederherstellen)
        archive_wiederherstellen(true);
    else
        baum_durchlaufen(true);

    EntireMaximum = Zaehler;
    EntirePosition = 0;
    View.pbArchiveEntire(EntireMaximum, EntirePosition);

    if (Modus == Laufmodus::Wiederherstellen) {
        archive_wiederherstellen(false);
    } else {
        baum_durchlaufen(false);
        if (!Abbruch) {
            try {
                Naming->log_schreiben(QDateTime::currentDateTime());
            } catch (const std::system_error& e) {
                Fehlerliste.append({Naming->logdatei(), QByteArray(e.code().message().c_str())});
                if (!Unbeaufsichtigt) {
                    // The log's failure ends the run here; the window stays open for the
                    // report.
                    View.fehlerbericht(QByteArray(e.what()));
                    return;
                }
            }
        }
    }

    // A failed zip operation does not stop the run, but the run must not end looking like
    // a success: every failure becomes an error notice of its own.
    for (const Fehler& f : std::as_const(Fehlerliste))
        Notices.AddEvent("Fehler bei " + f.pfad + ": " + f.meldung, HinweisArt::Fehler);
    if (Abbruch)
        Notices.AddEvent("Der Vorgang wurde abgebrochen!", HinweisArt::Fehler);
    else if (Modus == Laufmodus::Aufraeumen)
        Notices.AddEvent("Die Sicherung wurde aufgeräumt.", HinweisArt::Information);
    Notices.ShowEvents();
    View.schliessen();
}

void ArchiveRun::baum_durchlaufen(bool count_only) {
    const bool cleanup = Modus == Laufmodus::Aufraeumen;
    // The successor is taken after the node's work: a new-subfolder search adds children
    // below the current node, and they are to be visited in the same pass.
    for (FolderNode* node = erster_knoten(Tree); node; node = naechster_knoten(Tree, node)) {
        if (ist_standard_eintrag(node))
            continue;
        if (count_only) {
            const TFolderSettings& e = Tree.wirksame_einstellungen(node);
            if (cleanup || (!e.PathOnly && !e.NoArchive))
                ++Zaehler;
        } else if (Modus == Laufmodus::Sichern) {
            ordner_sichern(node);
        } else if (cleanup) {
            ordner_aufraeumen(node);
        }
    }
    if (!count_only && cleanup)
        verschwundene_entfernen();
}

void ArchiveRun::entire_step() {
    // A progress bar stops at its maximum; folders found during the run go past the count.
    EntirePosition = qMin(EntirePosition + 1, EntireMaximum);
    View.pbArchiveEntire(EntireMaximum, EntirePosition);
}

void ArchiveRun::melde_fehler(const QByteArray& pfad, const ZipFehler& fehler) {
    if (fehler && !Aufgegeben)
        Fehlerliste.append({pfad, *fehler});
}

void ArchiveRun::ordner_sichern(FolderNode* node) {
    QByteArray path = Naming->ordnerpfad(node);
    View.lbDescrib("Sichere..");
    View.lbActions(path);

    // A copy: the new-subfolder search below may change the tree's records.
    const TFolderSettings e = Tree.wirksame_einstellungen(node);
    if (e.PathOnly)
        return;
    // The target folder and everything below it are never backed up: their archive would
    // hold copies of all the other archives and of the log.
    const bool imZiel = Tree.stil().liegt_in(path, Config.Zielpfad);
    if (e.NewFolder && Tree.neue_ordner_wirksam(node) && !imZiel) {
        View.lbDescrib("Suche...");
        // The node is the one pfad_einfuegen (path) finds for a folder already in the tree;
        // taking it directly keeps a drive root's record, which pfad_einfuegen would reset.
        Tree.unterordner_einlesen(path, node, Config.Zielpfad);
        View.lbDescrib("Sichere..");
    }
    if (e.NoArchive)
        return;

    entire_step();
    if (node->Daten.ArchiveTag.isEmpty())
        node->Daten.ArchiveTag.setText(Naming->neue_kennung());
    const QByteArray archive = Naming->archivdatei(node);
    // An archive that cannot be read makes AddFiles fail, with the reader's message.
    Zip.ZipFileName(archive);

    path = mit_trenner(path);
    AddJob job;
    job.RootDir = "'" + path + "'";
    job.AddCompLevel = e.Compression;
    job.AddEncrypt = !Config.Passwort.isEmpty();
    job.Verschluesselungsart = Config.Verschluesselungsart;
    Zip.Password(Config.Passwort);
    job.FSpecArgs = einschluss_masken(Regeln, e.ArchiveOnly.text(), path);
    job.FSpecArgsExcl = ausschluss_masken(Regeln, e.ArchiveExclude.text(), path);
    if (imZiel)
        job.FSpecArgsExcl.append(path + "*");

    if (!Abbruch) {
        const QList<Eintragsstand> vorher =
            Config.Pruefen ? Zip.Eintragsstaende() : QList<Eintragsstand>();
        ZipFehler fehler = Zip.AddFiles(job);
        if (!fehler && Config.Pruefen && !Aufgegeben)
            fehler = archiv_pruefen(archive, vorher);
        melde_fehler(Naming->ordnerpfad(node), fehler);
        Gelungen += fehler ? 0 : 1;
        View.ordner_gesichert(Naming->ordnerpfad(node), !fehler);
    }
    if (!Tree.dateisystem().datei_existiert(archive)) {
        node->Daten.ArchiveTag.setText(QByteArray());
        Tree.geaendert(node);
    }
}

ZipFehler ArchiveRun::archiv_pruefen(const QByteArray& archive,
                                     const QList<Eintragsstand>& vorher) {
    // After AddFiles the engine holds the new directory; entries it holds unchanged were
    // neither written nor moved by this run, and were checked when they were.
    QHash<QByteArray, Eintragsstand> alt;
    for (const Eintragsstand& e : vorher)
        alt.insert(e.FileName, e);
    QList<QByteArray> geschrieben;
    for (const Eintragsstand& e : Zip.Eintragsstaende())
        if (const auto it = alt.constFind(e.FileName); it == alt.cend() || *it != e)
            geschrieben.append(e.FileName);
    if (geschrieben.isEmpty())
        return std::nullopt;

    if (VorDerPruefung)
        VorDerPruefung(archive);
    const QByteArray praefix = "Prüfung nach dem Schreiben fehlgeschlagen: ";
    // What the storage device holds is checked, not what the page cache kept of the writing.
    if (const int fehler = vom_datentraeger_lesen(archive))
        return praefix + QByteArray(std::generic_category().message(fehler).c_str());
    if (const ZipFehler fehler = Zip.ZipFileName(archive))
        return praefix + *fehler;
    if (const ZipFehler fehler = Zip.TestFiles(geschrieben))
        return praefix + *fehler;
    return std::nullopt;
}

void ArchiveRun::archive_wiederherstellen(bool count_only) {
    View.lbDescrib("Extrahiere..");
    View.lbActions("");
    QByteArray folder = Config.Zielpfad;
    if (folder.endsWith(Tree.stil().trenner()))
        folder.chop(1);
    View.nachrichten_verarbeiten();

    QList<QByteArray> names;
    Tree.dateisystem().eintraege_lesen(
        folder, [&names](const Verzeichniseintrag& entry) { names.append(entry.Name); });
    for (const QByteArray& name : std::as_const(names)) {
        if (!name.startsWith("qib_") || !name.endsWith(".zip"))
            continue;
        if (count_only) {
            ++Zaehler;
            continue;
        }
        const QByteArray archive = folder + Tree.stil().trenner() + name;
        View.lbActions(archive);
        View.nachrichten_verarbeiten();
        entire_step();
        Zip.ZipFileName(archive);
        if (!Abbruch) {
            const ZipFehler fehler =
                Zip.ExtractFiles(Config.Basispfad, mit_trenner(Config.Basispfad));
            melde_fehler(archive, fehler);
            Gelungen += fehler ? 0 : 1;
        }
    }
}

void ArchiveRun::ordner_aufraeumen(FolderNode* node) {
    const QByteArray path = Naming->ordnerpfad(node) + Tree.stil().trenner();
    View.lbDescrib("Räume auf..");
    View.lbActions(path);
    View.nachrichten_verarbeiten();

    const TFolderSettings& e = Tree.wirksame_einstellungen(node);
    if (e.PathOnly)
        return;
    entire_step();
    if (node->Daten.ArchiveTag.isEmpty())
        return;
    const QByteArray archive = Naming->archivdatei(node);
    const Ordnerzustand zustand = ordner_zustand(node);
    if (e.NoArchive || zustand == Ordnerzustand::Verschwunden) {
        // Carried out even after a cancel; a file that cannot be deleted is passed over.
        Tree.dateisystem().loeschen(archive);
        return;
    }
    // An unplugged disk or a share that is not mounted keeps its archive as it is; the
    // removal of vanished folders below tells the user.
    if (zustand == Ordnerzustand::Unerreichbar)
        return;
    if (const ZipFehler unreadable = Zip.ZipFileName(archive)) {
        melde_fehler(Naming->ordnerpfad(node), unreadable);
        return;
    }

    QList<QByteArray> vanished;
    for (const QByteArray& stored : Zip.EntryFileNames()) {
        // Only the file-name part is compared; an entry that stands for a folder has none
        // that exists as a file, so it goes too.
        if (!Tree.dateisystem().datei_existiert(path + Tree.stil().dateiname(stored)))
            vanished.append(stored);
    }
    if (!Abbruch && !vanished.isEmpty())
        melde_fehler(Naming->ordnerpfad(node), Zip.DeleteEntries(vanished));
}

ArchiveRun::Ordnerzustand ArchiveRun::ordner_zustand(const FolderNode* node) const {
    const Dateisystem& dateisystem = Tree.dateisystem();
    const QByteArray path = Naming->ordnerpfad(node);
    const QByteArray ordner = path + Tree.stil().trenner();
    if (dateisystem.ordner_existiert(ordner)) {
        // A folder that cannot be read, or the empty folder of a drive or share that is not
        // mounted, would look as if all its files were gone.
        switch (dateisystem.ordnerinhalt(ordner)) {
        case Dateisystem::Ordnerinhalt::Unlesbar:
            return Ordnerzustand::Unerreichbar;
        case Dateisystem::Ordnerinhalt::Leer:
            return Einhaengungen->nicht_eingehaengt(path) ? Ordnerzustand::Unerreichbar
                                                          : Ordnerzustand::Vorhanden;
        case Dateisystem::Ordnerinhalt::Belegt:
            return Ordnerzustand::Vorhanden;
        }
    }
    // A missing folder has vanished only when the folder above it is there and can be read,
    // and it is not itself the place of a mount that is missing. Below a missing folder the
    // tree shares that folder's fate; a missing root is a drive or server that is not there.
    const FolderNode* oben = node->parent();
    if (!oben)
        return Ordnerzustand::Unerreichbar;
    if (const Ordnerzustand zustand = ordner_zustand(oben); zustand != Ordnerzustand::Vorhanden)
        return zustand;
    return Einhaengungen->nicht_eingehaengt(path) ? Ordnerzustand::Unerreichbar
                                                  : Ordnerzustand::Verschwunden;
}

void ArchiveRun::verschwundene_entfernen() {
    FolderNode* node = erster_knoten(Tree);
    while (node) {
        if (ist_standard_eintrag(node)) {
            node = naechster_knoten(Tree, node);
            continue;
        }
        switch (ordner_zustand(node)) {
        case Ordnerzustand::Verschwunden: {
            // Skip the subtree that goes with the node.
            FolderNode* next = nach_teilbaum(Tree, node);
            Tree.knoten_entfernen(node);
            node = next;
            break;
        }
        case Ordnerzustand::Unerreichbar:
            // One notice for the folder; what lies below it cannot be reached either.
            Notices.AddEvent(Naming->ordnerpfad(node) + " ist nicht erreichbar",
                             HinweisArt::Warnung);
            node = nach_teilbaum(Tree, node);
            break;
        case Ordnerzustand::Vorhanden:
            node = naechster_knoten(Tree, node);
            break;
        }
    }
}

void ArchiveRun::ZipEngine1Progress(RunProgress kind, quint32 size) {
    switch (kind) {
    case RunProgress::Bytes:
        StapelErledigt += size;
        if (StapelGesamt != 0)
            View.pbArchiveDir(qRound(double(StapelErledigt) * 10000.0 / double(StapelGesamt)) + 1);
        break;
    case RunProgress::BatchEnd:
        View.pbArchiveDir(1);
        break;
    case RunProgress::TotalSize:
        View.pbArchiveDir(1);
        StapelGesamt = size;
        StapelErledigt = 0;
        break;
    case RunProgress::FileStart:
    case RunProgress::TotalFiles:
        break;
    }
}

void ArchiveRun::ZipEngine1PasswordError(QByteArray& NewPassword, quint32 RepeatCount) {
    if (RepeatCount >= 2 && Unbeaufsichtigt) {
        // Nobody is there to type a password: this archive fails, the run goes on.
        Zip.CancelRequested();
        return;
    }
    if (RepeatCount >= 2) {
        if (const auto typed = View.passwort_anfragen()) {
            NewPassword = *typed;
            Zip.Password(*typed);
        } else {
            Abbruch = true;
            Aufgegeben = true;
            Zip.CancelRequested();
        }
        return;
    }
    Notices.AddEvent(
        "Das angegebene Passwort ist falsch, Verzeichnis wird nicht wiederhergestellt.",
        HinweisArt::Fehler);
    Notices.ShowEvents();
    Abbruch = true;
}

void ArchiveRun::abbrechen(CancelAnswer answer) {
    switch (answer) {
    case CancelAnswer::Ja:
        Abbruch = true;
        Aufgegeben = true;
        Zip.CancelRequested();
        break;
    case CancelAnswer::Nein:
        Abbruch = true;
        break;
    case CancelAnswer::Abbrechen:
        break;
    }
}

bool mindestens_zwei_knoten(const FolderTree& tree) {
    return tree.topLevelCount() > 1 ||
           (tree.topLevelCount() == 1 && tree.topLevel().front()->childCount() > 0);
}

const FolderNode* ordner_um_ziel(const FolderTree& tree, const QByteArray& ziel) {
    const Archivbenennung naming(tree, ziel, {});
    for (const FolderNode* node = erster_knoten(tree); node;) {
        // A root's path is empty; with its separator it is the root folder.
        const bool haeltZiel =
            tree.stil().liegt_in(ziel, naming.ordnerpfad(node) + tree.stil().trenner());
        if (haeltZiel && !ist_standard_eintrag(node) && !tree.wirksame_einstellungen(node).PathOnly)
            return node;
        // Only a folder that holds the target can lead down to it.
        node = haeltZiel && node->childCount() > 0 ? node->child(0) : nach_teilbaum(tree, node);
    }
    return nullptr;
}

void loesche_archive(const FolderTree& tree, const Archivbenennung& naming, FolderNode* node) {
    // The node, its following siblings and everything below them, walked without recursion
    // so that long sibling lists cannot exhaust the stack.
    const FolderNode* stop = node ? node->parent() : nullptr;
    while (node) {
        if (!ist_standard_eintrag(node))
            tree.dateisystem().loeschen(naming.archivdatei(node));
        node->Daten.ArchiveTag.setText(QByteArray());
        node = node->childCount() > 0 ? node->child(0) : nach_teilbaum(tree, node, stop);
    }
}

QList<QByteArray> archive_des_teilbaums(const FolderTree& tree, const Archivbenennung& naming,
                                        const FolderNode* node) {
    QList<QByteArray> archive;
    for (const FolderNode* n = node; n;
         n = n->childCount() > 0 ? n->child(0) : nach_teilbaum(tree, n, node)) {
        const QByteArray archiv = naming.archivdatei(n);
        if (!ist_standard_eintrag(n) && !n->Daten.ArchiveTag.isEmpty() &&
            tree.dateisystem().datei_existiert(archiv))
            archive.append(archiv);
    }
    return archive;
}

} // namespace qib
