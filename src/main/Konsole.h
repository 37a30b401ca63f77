#pragma once

#include "platform/Dialogs.h"

namespace qib {

// Running without a display (cron, a systemd timer, a server): "/archive" does its whole job,
// and whatever a window would show goes to standard error, one line each.

// True when no display can be opened: Qt's platform is "offscreen", or no platform is chosen
// and neither DISPLAY nor WAYLAND_DISPLAY is set. Asked before the application is created.
bool ohne_bildschirm();

// Keeps Qt's own warnings off standard error, so that a run without a display prints only the
// program's lines. Called before the application is created.
void qt_meldungen_ausblenden();

// The error line when the configuration chooser would be needed.
extern const QByteArray KonfigurationOhneBildschirm;

// Writes one line to standard error; line breaks inside the text become blanks.
void konsole_zeile(const QByteArray& text);

// The line of a notice of the given kind (0, 1, 2): "Hinweis: ", "Warnung: " or "Fehler: " and
// the text.
QByteArray hinweiszeile(const QByteArray& text, int kind);

// The dialogs without a display. Every question takes the answer that changes nothing
// (Abbrechen, else Nein), every dialog closes as cancelled (the configuration chooser, the
// shutdown dialog, the wizard, a password request), no folder is chosen. Notices and messages
// are written to standard error instead of being shown.
class KonsolenDialogs final : public Dialogs {
public:
    KonsolenDialogs() { einsetzen(); }
    ~KonsolenDialogs() override { zuruecknehmen(); }
    KonsolenDialogs(const KonsolenDialogs&) = delete;
    KonsolenDialogs& operator=(const KonsolenDialogs&) = delete;

    Knopf nachricht(QWidget* eltern, Nachrichtart art, const QString& titel, const QString& text,
                    Knoepfe knoepfe) override;
    int modal(QDialog& dialog) override;
    // The notices of an unattended run are written out as those of a modal window are.
    bool ohne_warten(QDialog& dialog) override;
    std::optional<QByteArray> ordner_waehlen(QWidget* eltern, const QString& titel,
                                             const QByteArray& anfang) override;
};

} // namespace qib
