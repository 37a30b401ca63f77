/*
 * Builds the text of the backup log. It starts with a 75-column box of '#' that holds a title, the
 * quoted configuration name, and the date and time. The caller's tree lines follow, then a blank
 * line and an EOF line, and every line ends in CRLF. boxzeile puts the text between "##" edges,
 * and blanks turns a negative count into zero, so a long name only widens its own line.
 */
#include "archive/BackupLog.h"

#include <QString>

namespace qib {

namespace {

QByteArray blanks(qsizetype n) {
    return QByteArray(std::max<qsizetype>(n, 0), ' ');
}

QByteArray boxzeile(qsizetype links, const QByteArray& text, qsizetype rechts) {
    return "##" + blanks(links) + text + blanks(rechts) + "##";
}

// The name centred between the box edges; the width counts characters, not UTF-8 bytes.
QByteArray namenszeile(const QByteArray& konfigName) {
    // 69 is the inner width 71 less the two quotes. For "Test", rest is 65, so the line has 32
    // blanks on the left and 33 on the right: 2+32+6+33+2 = 75.
    const qsizetype rest = 69 - QString::fromUtf8(konfigName).size();
    const qsizetype links = rest / 2;
    return boxzeile(links, '"' + konfigName + '"', rest - links);
}

} // namespace

QByteArray backup_log_text(const QByteArray& konfigName, const QByteArray& datum,
                           const QByteArray& zeit, const QList<QByteArray>& zeilen) {
    const QByteArray rand(75, '#');
    // 2 + 71 + 2 = 75 columns, the same as rand.
    const QByteArray leer = boxzeile(71, {}, 0);
    QList<QByteArray> log = {
        rand,
        boxzeile(20, "QIB Archiver SE Log Datei", 26),
        leer,
        boxzeile(18, "Diese Datei zeigt die von User", 23),
        namenszeile(konfigName),
        boxzeile(7, "gesicherten Verzeichnisse mit den dazugehörigen Dateinamen", 6),
        boxzeile(10, "(das Präfix \"qib_\" ist vor jeden Dateinamen zu setzen)", 7),
        leer,
        "## Sicherungdatum: " + datum + blanks(44) + "##",
        "## Sicherungszeit: " + zeit + blanks(46) + "##",
        leer,
        leer,
        rand,
        {},
    };
    log += zeilen;
    log += QByteArray();
    // 33 + 3 + 39 = 75 columns, the width of the box.
    log += QByteArray(33, '#') + "EOF" + QByteArray(39, '#');
    QByteArray text;
    for (const QByteArray& zeile : log)
        text += zeile + "\r\n";
    return text;
}

} // namespace qib
