#include "wizard/Assistent.h"

#include "event/Notices.h"
#include "main/Zielordner.h"
#include "platform/Dateisystem.h"
#include "platform/PathStyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qib {

namespace {
constexpr qsizetype Hoechstlaenge = 255;
}

QByteArray ziel_mit_qibsave(const QByteArray& gewaehlt, const PathStyle& stil) {
    QByteArray ziel = sicherungsordner(gewaehlt, stil);
    if (ziel.size() > Hoechstlaenge) {
        qsizetype ende = Hoechstlaenge;
        // Back off over continuation bytes, then drop the lead byte whose sequence was cut.
        while (ende > 0 && (static_cast<unsigned char>(ziel[ende]) & 0xC0) == 0x80)
            --ende;
        ziel.truncate(ende);
    }
    return ziel;
}

bool quelle_pruefen(const QByteArray& ordner, const Dateisystem& dateisystem, Hinweise& hinweise) {
    if (ordner.isEmpty())
        return false;
    if (!dateisystem.ordner_existiert(ordner)) {
        hinweise.AddEvent("Das angegebene Verzeichnis existiert nicht.", HinweisArt::Warnung);
        hinweise.ShowEvents();
        return false;
    }
    return true;
}

QByteArray eigene_dateien() {
    // The desktop names a documents folder even where none was ever made.
    const QString dokumente = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFile::encodeName(QFileInfo(dokumente).isDir() ? dokumente : QDir::homePath());
}

} // namespace qib
