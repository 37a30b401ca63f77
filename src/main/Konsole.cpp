#include "main/Konsole.h"

#include "config/FrmConfig.h"
#include "event/NoticeForm.h"
#include "event/Notices.h"

#include <QListWidget>

#include <cstdio>

namespace qib {

const QByteArray KonfigurationOhneBildschirm =
    "Ohne Bildschirm kann keine Konfiguration ausgewählt oder angelegt werden. Starten Sie das "
    "Programm einmal mit Bildschirm und wählen Sie dort die Konfiguration aus.";

namespace {

// Qt's own warnings (a missing XDG_RUNTIME_DIR, fonts, the offscreen platform) mean nothing to
// whoever reads the output of a run from cron; only fatal messages still end the program.
void nur_fatale_meldungen(QtMsgType art, const QMessageLogContext&, const QString& text) {
    if (art == QtFatalMsg)
        konsole_zeile(text.toLocal8Bit());
}

} // namespace

void qt_meldungen_ausblenden() {
    qInstallMessageHandler(nur_fatale_meldungen);
}

bool ohne_bildschirm() {
    const QByteArray plattform = qgetenv("QT_QPA_PLATFORM");
    if (!plattform.isEmpty())
        return plattform.startsWith("offscreen");
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void konsole_zeile(const QByteArray& text) {
    QByteArray zeile = text;
    zeile.replace('\r', ' ').replace('\n', ' ');
    zeile += '\n';
    std::fwrite(zeile.constData(), 1, size_t(zeile.size()), stderr);
    std::fflush(stderr);
}

QByteArray hinweiszeile(const QByteArray& text, int kind) {
    const char* art = kind == Fehler ? "Fehler: " : kind == Warnung ? "Warnung: " : "Hinweis: ";
    return art + text;
}

Knopf KonsolenDialogs::nachricht(QWidget*, Nachrichtart art, const QString&, const QString& text,
                                 Knoepfe knoepfe) {
    if (art != Nachrichtart::Frage)
        konsole_zeile(hinweiszeile(text.toUtf8(), art == Nachrichtart::Fehler    ? Fehler
                                                  : art == Nachrichtart::Warnung ? Warnung
                                                                                 : Information));
    for (Knopf k : {Knopf::Abbrechen, Knopf::Nein, Knopf::Ok})
        if (knoepfe.testFlag(k))
            return k;
    return Knopf::Keiner;
}

namespace {

// The notices window shows its notices: they are written out instead.
bool hinweise_schreiben(QDialog& dialog) {
    auto* hinweise = qobject_cast<TnoticeForm*>(&dialog);
    if (!hinweise)
        return false;
    for (int i = 0; i < hinweise->lvEventView->count(); ++i) {
        const QListWidgetItem* eintrag = hinweise->lvEventView->item(i);
        // Each entry's text begins with the blank the window puts in front.
        konsole_zeile(
            hinweiszeile(eintrag->text().mid(1).toUtf8(), eintrag->data(Qt::UserRole).toInt()));
    }
    return true;
}

} // namespace

int KonsolenDialogs::modal(QDialog& dialog) {
    // Nobody can pick a configuration here; without this line the run would end with status 1
    // and no word why.
    if (qobject_cast<TfrmConfig*>(&dialog))
        konsole_zeile(hinweiszeile(KonfigurationOhneBildschirm, Fehler));
    // Written out, the notices window closes as read.
    return hinweise_schreiben(dialog) ? QDialog::Accepted : QDialog::Rejected;
}

bool KonsolenDialogs::ohne_warten(QDialog& dialog) {
    hinweise_schreiben(dialog);
    return false;
}

std::optional<QByteArray> KonsolenDialogs::ordner_waehlen(QWidget*, const QString&,
                                                         const QByteArray&) {
    return std::nullopt;
}

} // namespace qib
