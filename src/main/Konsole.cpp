#include "main/Konsole.h"

#include "event/NoticeForm.h"
#include "event/Notices.h"

#include <QListWidget>

#include <cstdio>

namespace qib {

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
    // Written out, the notices window closes as read.
    return hinweise_schreiben(dialog) ? QDialog::Accepted : QDialog::Rejected;
}

bool KonsolenDialogs::ohne_warten(QDialog& dialog) {
    hinweise_schreiben(dialog);
    return false;
}

std::optional<QByteArray> KonsolenDialogs::ordner_waehlen(QWidget*, const QString&) {
    return std::nullopt;
}

} // namespace qib
