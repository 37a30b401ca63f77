/*
 * Stores and reads the outcome of the last backup or restore as one user.ini value per kind, and
 * turns the stored outcomes into the text of the main window's status line. schreibe_laufbilanz
 * and lies_laufbilanz share the key choice and the four-field format, and statuszeile formats
 * whatever lies_laufbilanz returned.
 */
#include "config/Laufbilanz.h"

#include <QStringList>

namespace qib {

namespace {

QByteArray schluessel(Laufart art) {
    return art == Laufart::Sicherung ? "LetzteSicherung" : "LetzteWiederherstellung";
}

QString beschreibung(Laufart art, const Laufbilanz& bilanz, const QLocale& locale) {
    const bool sichern = art == Laufart::Sicherung;
    QString text =
        QString::fromUtf8(sichern ? "Letzte Sicherung: " : "Letzte Wiederherstellung: ") +
        locale.toString(bilanz.Ende, QLocale::ShortFormat) + ", ";
    // One archive per folder: a restore, too, restores folders.
    text += QString::fromUtf8(sichern ? "%1 Ordner gesichert" : "%1 Ordner wiederhergestellt")
                .arg(bilanz.Gelungen);
    if (bilanz.Fehlgeschlagen > 0)
        text += QString::fromUtf8(", %1 fehlgeschlagen").arg(bilanz.Fehlgeschlagen);
    if (bilanz.Abgebrochen)
        text += QString::fromUtf8(", abgebrochen");
    return text;
}

} // namespace

void schreibe_laufbilanz(IniDatei& ini, const QByteArray& konfigName, Laufart art,
                         const Laufbilanz& bilanz) {
    // For example, a run ending with 3 folders done, 1 failed and no cancel gives "<ISO
    // date-time>|3|1|0".
    const QByteArray wert =
        bilanz.Ende.toString(Qt::ISODate).toUtf8() + '|' + QByteArray::number(bilanz.Gelungen) +
        '|' + QByteArray::number(bilanz.Fehlgeschlagen) + '|' + (bilanz.Abgebrochen ? "1" : "0");
    ini.schreibe(konfigName, schluessel(art), wert);
}

std::optional<Laufbilanz> lies_laufbilanz(const IniDatei& ini, const QByteArray& konfigName,
                                          Laufart art) {
    // A missing key yields the empty default, which has no "|" and so never gives four parts.
    const QList<QByteArray> teile = ini.lies(konfigName, schluessel(art)).split('|');
    if (teile.size() != 4)
        return std::nullopt;
    Laufbilanz bilanz;
    bilanz.Ende = QDateTime::fromString(QString::fromUtf8(teile[0]), Qt::ISODate);
    bool zahl1 = false;
    bool zahl2 = false;
    bilanz.Gelungen = teile[1].toInt(&zahl1);
    bilanz.Fehlgeschlagen = teile[2].toInt(&zahl2);
    // Any text other than "1" reads as not cancelled.
    bilanz.Abgebrochen = teile[3] == "1";
    // Negative counts or an unreadable date reject the whole value rather than showing part of it.
    if (!bilanz.Ende.isValid() || !zahl1 || !zahl2 || bilanz.Gelungen < 0 ||
        bilanz.Fehlgeschlagen < 0)
        return std::nullopt;
    return bilanz;
}

QString statuszeile(const std::optional<Laufbilanz>& sicherung,
                    const std::optional<Laufbilanz>& wiederherstellung, const QLocale& locale) {
    QStringList teile;
    if (sicherung)
        teile << beschreibung(Laufart::Sicherung, *sicherung, locale);
    if (wiederherstellung)
        teile << beschreibung(Laufart::Wiederherstellung, *wiederherstellung, locale);
    // One line each: side by side they are wider than the window.
    return teile.join('\n');
}

} // namespace qib
