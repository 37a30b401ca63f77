/*
 * Converts a rule list to and from the rules file's text. TRegelSpeicher remembers which path the
 * last load could not read or found too long, and speicher_regeln keeps such a file from being
 * overwritten, so a load of the same path must come first.
 */
#include "rules/RegelDatei.h"

#include "config/DateiZugriff.h"

namespace qib {

QByteArray regeldatei_text(const TSonderregelListe& liste) {
    QByteArray text = QByteArray::number(liste.anzahl()) + "\r\n";
    for (int i = 0; i < liste.anzahl(); ++i)
        text += liste[i].Name + "\r\n" + liste[i].Guid + "\r\n" + liste[i].Regel + "\r\n";
    return text;
}

RegelDateiStatus regeldatei_lesen(const QByteArray& text, TSonderregelListe& liste) {
    liste.leeren();
    // Splitting at LF and chopping a trailing CR reads both line endings; empty text still gives
    // one piece, whose failed number makes it Defekt.
    QList<QByteArray> zeilen = text.split('\n');
    for (QByteArray& z : zeilen)
        if (z.endsWith('\r'))
            z.chop(1);
    bool zahl = false;
    const int anzahl = zeilen.first().trimmed().toInt(&zahl);
    // Every rule needs its three lines; a shorter file was cut off.
    if (!zahl || anzahl < 0 || (zeilen.size() - 1) / 3 < anzahl)
        return RegelDateiStatus::Defekt;
    // Example: a count of 3 needs at least 10 lines, since (10-1)/3 is 3; lines past the counted
    // rules are ignored.
    for (int i = 0; i < anzahl && i < TSonderregelListe::MaxAnzahl; ++i)
        liste.anhaengen({zeilen[1 + 3 * i], zeilen[2 + 3 * i], zeilen[3 + 3 * i]});
    return anzahl > TSonderregelListe::MaxAnzahl ? RegelDateiStatus::ZuViele
                                                 : RegelDateiStatus::Geladen;
}

RegelDateiStatus TRegelSpeicher::lade_regeln(const QByteArray& pfad) {
    Sonderregeln.leeren();
    // The path is marked damaged before reading, so a read that throws leaves it protected.
    DefekteDatei = pfad;
    UnberuehrteDatei.clear();
    const auto text = lies_datei(pfad);
    const RegelDateiStatus status =
        text ? regeldatei_lesen(*text, Sonderregeln) : RegelDateiStatus::Fehlt;
    if (status != RegelDateiStatus::Defekt)
        DefekteDatei.clear();
    if (status == RegelDateiStatus::ZuViele)
        UnberuehrteDatei = pfad;
    return status;
}

void TRegelSpeicher::speicher_regeln(const QByteArray& pfad) {
    if (pfad == UnberuehrteDatei)
        return;
    if (pfad == DefekteDatei && datei_existiert(pfad)) {
        if (Sonderregeln.anzahl() == 0)
            return;
        datei_beiseitelegen(pfad, ".defekt");
    }
    schreibe_datei_atomar(pfad, regeldatei_text(Sonderregeln), lesbarkeit_im_programmordner(pfad));
    DefekteDatei.clear();
}

} // namespace qib
