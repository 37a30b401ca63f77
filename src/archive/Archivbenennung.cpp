/*
 * Derives the file names of one backup configuration under the target folder and writes its log.
 * Each folder node's archive is named "qib_(", its trimmed caption, ")_", the file-safe
 * configuration name and the node's archive tag. neue_kennung hands out the first tag "0<n>.zip"
 * that is neither on disk nor held by any node. baum_auflisten turns the tree into indented lines
 * of those names, and log_schreiben writes them, with the date and time, to the log file in the
 * target folder.
 */
#include "archive/Archivbenennung.h"

#include "archive/BackupLog.h"
#include "config/DateiZugriff.h"
#include "config/DatumZeit.h"

namespace qib {

// Each of the characters space ! " # $ % & ( ) * / = becomes an underscore; the length never
// changes, so "Mein Plan" gives "Mein_Plan".
QByteArray sicherer_name(const QByteArray& text) {
    QByteArray sicher = text;
    for (char& c : sicher)
        if (QByteArrayView(" !\"#$%&()*/=").contains(c))
            c = '_';
    return sicher;
}

// Recurses up to the top-level node and joins captions with the style's separator. For a top-level
// caption only the part before the first separator is kept ("C:\Daten" gives "C:"), a Windows
// network caption keeps its server ("\\srv\share" gives "\\srv"), and a caption without a
// separator gives an empty text because the -1 of indexOf is clamped to 0.
QByteArray Archivbenennung::ordnerpfad(const FolderNode* node) const {
    const char trenner = Baum.stil().trenner();
    if (node->parent())
        return ordnerpfad(node->parent()) + trenner + node->Caption;
    const QByteArray& text = node->Caption;
    const QByteArray netz = QByteArray(2, trenner);
    if (Baum.stil().art() == PathStyle::Art::Windows && text.startsWith(netz)) {
        const QByteArray rest = text.mid(2);
        return netz + rest.left(std::max<qsizetype>(rest.indexOf(trenner), 0));
    }
    return text.left(std::max<qsizetype>(text.indexOf(trenner), 0));
}

// Drops one trailing separator and then, for Windows paths, one trailing colon, so "C:\" becomes
// "C".
QByteArray Archivbenennung::archivcaption(const FolderNode* node) const {
    QByteArray text = node->Caption;
    if (text.endsWith(Baum.stil().trenner()))
        text.chop(1);
    if (Baum.stil().art() == PathStyle::Art::Windows && text.endsWith(':'))
        text.chop(1);
    return text;
}

QByteArray Archivbenennung::archivdatei(const FolderNode* node) const {
    return Zielordner + "qib_(" + archivcaption(node) + ")_" + sicherer_name(KonfigName) +
           node->Daten.ArchiveTag.text();
}

// Scans every node of the tree, so neue_kennung costs one full walk per candidate tried.
bool Archivbenennung::kennung_frei(const QByteArray& tag) const {
    bool frei = true;
    Baum.alle_knoten([&](FolderNode* n) {
        if (n->Daten.ArchiveTag.text() == tag)
            frei = false;
    });
    return frei;
}

QByteArray Archivbenennung::neue_kennung() const {
    const QByteArray praefix = Zielordner + "qib_" + sicherer_name(KonfigName);
    for (qint64 n = 0;; ++n) {
        // Candidates run "00.zip", "01.zip", …, "09.zip", "010.zip"; the loop ends only when a
        // candidate is free both on disk and in the tree.
        const QByteArray kandidat = "0" + QByteArray::number(n) + ".zip";
        if (!datei_existiert(praefix + kandidat) && kennung_frei(kandidat))
            return kandidat;
    }
}

void Archivbenennung::baum_auflisten(const FolderNode* node, QList<QByteArray>& liste, int tiefe,
                                     bool geschwister) const {
    if (!node)
        return;
    const bool pfadKnoten = node->Daten.PathOnly;
    // Nodes with an empty caption are skipped. Nodes whose effective settings say NoArchive are
    // listed only when they are path-only nodes, which show their caption instead of an archive
    // name; mid drops the target folder and the four characters "qib_".
    if (!node->Caption.isEmpty() && (!Baum.wirksame_einstellungen(node).NoArchive || pfadKnoten))
        liste.append(QByteArray("|   ").repeated(tiefe) + "|---" +
                     (pfadKnoten ? node->Caption : archivdatei(node).mid(Zielordner.size() + 4)));
    // The first child is called with geschwister true, so that call lists the child's later
    // siblings; the siblings themselves are called with false and never walk the row a second
    // time.
    if (node->childCount() > 0)
        baum_auflisten(node->child(0), liste, tiefe + 1, true);
    if (!geschwister)
        return;
    // The following siblings one after the other: a long row of folders must not deepen the
    // recursion.
    const auto& reihe = node->parent() ? node->parent()->children() : Baum.topLevel();
    for (std::size_t i = std::size_t(node->row()) + 1; i < reihe.size(); ++i)
        baum_auflisten(reihe[i].get(), liste, tiefe, false);
}

QByteArray Archivbenennung::logdatei() const {
    return Baum.stil().verbinden(Zielordner, "log_" + sicherer_name(KonfigName) + ".txt");
}

void Archivbenennung::log_schreiben(const QDateTime& jetzt, const QLocale& locale) const {
    QList<QByteArray> zeilen;
    if (!Baum.isEmpty())
        baum_auflisten(Baum.topLevel().front().get(), zeilen, 0, true);
    const QByteArray datum = locale.toString(jetzt.date(), kurzes_datumsformat(locale)).toUtf8();
    const QByteArray zeit = locale.toString(jetzt.time(), langes_zeitformat(locale)).toUtf8();
    // The log names every backed-up folder: for the user's eyes only.
    schreibe_datei_atomar(logdatei(), backup_log_text(KonfigName, datum, zeit, zeilen),
                          Lesbarkeit::Privat);
}

} // namespace qib
