#pragma once

#include "archive/RunSeams.h"
#include "event/HinweisAblage.h"
#include "event/Notices.h"
#include "main/Konfigurationslader.h"

#include <QByteArray>

#include <optional>

namespace qib {

// Running without a display (cron, a systemd timer, a server): "/archive" does its whole job
// without a window, and whatever a window would show goes to standard error, one line each.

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
QByteArray hinweiszeile(const QByteArray& text, HinweisArt kind);

// The notices without a display: ShowEvents writes each open notice as its line.
class KonsolenHinweise final : public Hinweise {
public:
    KonsolenHinweise() = default;
    // An unattended run's notices: each one is also kept in the ablage for the next
    // interactive start.
    explicit KonsolenHinweise(HinweisAblage ablage) : Ablage(std::move(ablage)) {}

    void AddEvent(const QByteArray& text, HinweisArt kind) override;
    void ShowEvents() override;

private:
    HinweisListe offen_;
    std::optional<HinweisAblage> Ablage;
};

// The run as the console shows it: one progress line per folder ("Gesichert: " or "Nicht
// gesichert: " and its path), the report that stops a run as an error line, and no password
// request (it counts as cancelled). Labels and bars have nothing to show.
class KonsolenAnsicht final : public RunView {
public:
    void lbDescrib(const QByteArray&) override {}
    void lbActions(const QByteArray&) override {}
    void pbArchiveDir(int) override {}
    void pbArchiveEntire(int, int) override {}
    void nachrichten_verarbeiten() override;
    std::optional<QByteArray> passwort_anfragen() override { return std::nullopt; }
    void fehlerbericht(const QByteArray& message) override;
    void schliessen() override {}
    void ordner_gesichert(const QByteArray& path, bool gesichert) override;
};

// The loader's hooks without a display: the background values are kept for the save, a new
// configuration gets its default entry (the first-steps wizard does not come), the chooser
// counts as cancelled after an error line that says why, and a failed file access is an error
// line.
Konfigurationslader::Haken konsolen_haken(Programmdaten& daten);

} // namespace qib
