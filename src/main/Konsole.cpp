/*
 * Everything a run without a display would show goes through one sink, konsole_zeile, as single
 * lines on standard error. hinweiszeile adds the prefix for a notice's kind. KonsolenHinweise,
 * KonsolenAnsicht and the hooks from konsolen_haken all print through these two. KonsolenHinweise
 * queues notices until ShowEvents and, when it has an ablage, also files each one there as it
 * arrives.
 */
#include "main/Konsole.h"

#include <QCoreApplication>

#include <cstdio>

namespace qib {

const QByteArray KonfigurationOhneBildschirm =
    "Ohne Bildschirm kann keine Konfiguration ausgewählt oder angelegt werden. Starten Sie das "
    "Programm einmal mit Bildschirm und wählen Sie dort die Konfiguration aus.";

namespace {

// Qt's own warnings (a missing XDG_RUNTIME_DIR, fonts, the offscreen platform) mean nothing to
// whoever reads the output of a run from cron; only fatal messages still end the program.
void nur_fatale_meldungen(QtMsgType art, const QMessageLogContext&, const QString& text) {
    // Every other kind is dropped; a fatal message is printed as one line before Qt ends the
    // program.
    if (art == QtFatalMsg)
        konsole_zeile(text.toLocal8Bit());
}

} // namespace

void qt_meldungen_ausblenden() {
    qInstallMessageHandler(nur_fatale_meldungen);
}

bool ohne_bildschirm() {
    const QByteArray plattform = qgetenv("QT_QPA_PLATFORM");
    // An explicit platform decides alone; e.g. QT_QPA_PLATFORM=xcb counts as having a display even
    // with DISPLAY unset.
    if (!plattform.isEmpty())
        return plattform.startsWith("offscreen");
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void konsole_zeile(const QByteArray& text) {
    QByteArray zeile = text;
    // "a\r\nb" becomes "a  b\n", so a multi-line message stays on one output line.
    zeile.replace('\r', ' ').replace('\n', ' ');
    zeile += '\n';
    std::fwrite(zeile.constData(), 1, size_t(zeile.size()), stderr);
    // Flushed at once so the line is out even if the program ends right after.
    std::fflush(stderr);
}

QByteArray hinweiszeile(const QByteArray& text, HinweisArt kind) {
    const char* art = kind == HinweisArt::Fehler    ? "Fehler: "
                      : kind == HinweisArt::Warnung ? "Warnung: "
                                                    : "Hinweis: ";
    return art + text;
}

void KonsolenHinweise::AddEvent(const QByteArray& text, HinweisArt kind) {
    offen_.AddEvent(text, kind);
    if (Ablage)
        Ablage->anhaengen(text, kind);
}

void KonsolenHinweise::ShowEvents() {
    for (const HinweisListe::Hinweis& hinweis : offen_.offen())
        konsole_zeile(hinweiszeile(hinweis.Text, hinweis.Art));
    // Emptied so each notice prints only once; copies already filed in the ablage stay.
    offen_ = HinweisListe();
}

void KonsolenAnsicht::nachrichten_verarbeiten() {
    QCoreApplication::processEvents();
}

void KonsolenAnsicht::fehlerbericht(const QByteArray& message) {
    konsole_zeile(hinweiszeile(message, HinweisArt::Fehler));
}

void KonsolenAnsicht::ordner_gesichert(const QByteArray& path, bool gesichert) {
    konsole_zeile((gesichert ? "Gesichert: " : "Nicht gesichert: ") + path);
}

Konfigurationslader::Haken konsolen_haken(Programmdaten& daten) {
    Konfigurationslader::Haken haken;
    // Kept in Programmdaten so the final speichern writes the same background values back.
    haken.registry_gelesen = [&daten](bool, const Hintergrundwerte& werte) {
        daten.hintergrund = werte;
    };
    haken.standard_anlegen = [&daten] { daten.baum.standard_anlegen(); };
    // Nobody can pick a configuration here; without the line the run would end with status 1
    // and no word why.
    haken.waehlen = [](const QList<QByteArray>&, QByteArray&) {
        konsole_zeile(hinweiszeile(KonfigurationOhneBildschirm, HinweisArt::Fehler));
        return KonfigWahl::Abbrechen;
    };
    haken.fehler_melden = [](const std::exception& fehler) {
        konsole_zeile(hinweiszeile(QByteArray(fehler.what()), HinweisArt::Fehler));
    };
    return haken;
}

} // namespace qib
