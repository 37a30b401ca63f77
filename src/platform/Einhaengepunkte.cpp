#include "platform/Einhaengepunkte.h"

#include <QFile>

namespace qib {

namespace {

// The kernel and fstab write a blank, tab, line break or backslash in a path as \ and three
// octal digits.
QByteArray entschluesseln(const QByteArray& feld) {
    QByteArray text;
    text.reserve(feld.size());
    for (qsizetype i = 0; i < feld.size(); ++i) {
        const auto oktal = [&](qsizetype k) { return feld[k] >= '0' && feld[k] <= '7'; };
        if (feld[i] == '\\' && i + 3 < feld.size() && oktal(i + 1) && oktal(i + 2) &&
            oktal(i + 3)) {
            text += char((feld[i + 1] - '0') * 64 + (feld[i + 2] - '0') * 8 + (feld[i + 3] - '0'));
            i += 3;
        } else {
            text += feld[i];
        }
    }
    return text;
}

QByteArray ohne_endtrenner(QByteArray pfad) {
    while (pfad.size() > 1 && pfad.endsWith('/'))
        pfad.chop(1);
    return pfad;
}

// Whether pfad lies strictly below ordner.
bool unterhalb(const QByteArray& pfad, const QByteArray& ordner) {
    return pfad.size() > ordner.size() && pfad.startsWith(ordner) &&
           (ordner.endsWith('/') || pfad[ordner.size()] == '/');
}

} // namespace

QList<QByteArray> einhaengepunkte_lesen(const QByteArray& datei) {
    QList<QByteArray> punkte;
    QFile f(QFile::decodeName(datei));
    if (!f.open(QIODevice::ReadOnly))
        return punkte;
    for (const QByteArray& zeile : f.readAll().split('\n')) {
        const QByteArray inhalt = zeile.simplified();
        if (inhalt.isEmpty() || inhalt.startsWith('#'))
            continue;
        const QList<QByteArray> felder = inhalt.split(' ');
        if (felder.size() < 2 || felder[1] == "none" || felder[1] == "swap")
            continue;
        punkte.append(ohne_endtrenner(entschluesseln(felder[1])));
    }
    return punkte;
}

const Einhaengepunkte& Einhaengepunkte::dieses_system() {
    static const Einhaengepunkte punkte;
    return punkte;
}

bool Einhaengepunkte::nicht_eingehaengt(const QByteArray& ordner) const {
    const QByteArray pfad = ohne_endtrenner(ordner);
    const QList<QByteArray> eingehaengt = einhaengepunkte_lesen(Quellen_.Einhaengetabelle);
    if (eingehaengt.contains(pfad))
        return false;
    if (einhaengepunkte_lesen(Quellen_.Fstab).contains(pfad))
        return true;
    for (const QByteArray& wurzel : Quellen_.Wechselmedien) {
        if (!unterhalb(pfad, wurzel))
            continue;
        // A mount of the root folder itself covers nothing: some systems mount /media or /mnt
        // as a whole and the media below it all the same.
        for (const QByteArray& punkt : eingehaengt)
            if (unterhalb(punkt, wurzel) && unterhalb(pfad, punkt))
                return false;
        return true;
    }
    return false;
}

} // namespace qib
