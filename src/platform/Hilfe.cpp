/*
 * Finds the help folder once and opens its pages through the replaceable Oeffnen function,
 * reporting a failed open through Melden when that is set. Label links and the F1 key both end in
 * thema(), which accepts only plain .htm names. inhalt() opens index.htm or, when no help folder
 * exists, asks whether to open the download page. For F1, the first visible, enabled label with a
 * help link at the moment of the key press chooses the topic.
 */
#include "platform/Hilfe.h"

#include "platform/Dialogs.h"
#include "platform/Installation.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QRegularExpression>
#include <QShortcut>
#include <QUrl>

#include <sys/stat.h>

namespace qib {

namespace {

bool ist_ordner(const QByteArray& pfad) {
    struct stat info {};
    // A failing stat, such as for a missing path, counts as no folder.
    return ::stat(pfad.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Beside the program (build tree, portable folder), else in the installed data folder.
QByteArray hilfeordner() {
    const QByteArray daneben = Installation::programmverzeichnis() + "hilfe/";
    // The folder beside the program wins whenever it exists; otherwise the data folder is taken
    // even if it is missing, and verfuegbar() then reports false.
    return ist_ordner(daneben) ? daneben : Installation::datenverzeichnis() + "hilfe/";
}

} // namespace

Hilfe::Hilfe()
    : Ordner(hilfeordner()),
      Oeffnen([](const QUrl& adresse) { return QDesktopServices::openUrl(adresse); }) {}

QByteArray Hilfe::nicht_geoeffnet(const QByteArray& datei) {
    return "Die Hilfe konnte nicht im Browser geöffnet werden. Sie können die Seite " + datei +
           " selbst in einem Browser öffnen.";
}

const QString& Hilfe::Frage() {
    static const QString frage = QString::fromUtf8(
        "Auf ihrem Systen kann die HTML-Hilfe nicht angezeigt werden. Sie benötigen ein Update "
        "von Microsoft.\r\rSoll der Browser die Downloadseite öffnen? (Sie benötigen den \"Help "
        "Viewer\", Hhupd.exe)");
    return frage;
}

bool Hilfe::verfuegbar() const {
    return ist_ordner(Ordner);
}

void Hilfe::seite_oeffnen(const QByteArray& seite) const {
    const QByteArray datei = Ordner + seite;
    // Without Melden set, a page that does not open goes unreported.
    if (!Oeffnen(QUrl::fromLocalFile(QFile::decodeName(datei))) && Melden)
        Melden(nicht_geoeffnet(datei), HinweisArt::Warnung);
}

void Hilfe::thema(const QByteArray& topic) const {
    // Only a page of the help folder: a link must not reach any other file.
    const bool seite = topic.endsWith(".htm") && !topic.contains('/') && !topic.startsWith('.');
    if (!seite || !verfuegbar())
        return;
    seite_oeffnen(topic);
}

void Hilfe::inhalt(QWidget* eltern) const {
    if (verfuegbar()) {
        seite_oeffnen("index.htm");
        return;
    }
    // Only the answer Ja opens the download page; the result of that open is not reported.
    if (Dialogs::aktuell().nachricht(eltern, Nachrichtart::Information,
                                     QCoreApplication::applicationName(), Frage(),
                                     Knopf::Ja | Knopf::Nein) == Knopf::Ja)
        Oeffnen(QUrl(Downloadseite));
}

void Hilfe::verweis_verbinden(QLabel* verweis) const {
    // Labels that open links themselves or hold no href keep their own behaviour; for the rest,
    // each activated link goes to thema().
    if (verweis->openExternalLinks() || !verweis->text().contains("href="))
        return;
    QObject::connect(verweis, &QLabel::linkActivated, verweis,
                     [this](const QString& link) { thema(link.toUtf8()); });
}

QByteArray Hilfe::sichtbares_thema(const QWidget* fenster) {
    // The pattern excludes "/", in line with thema()'s checks; the first matching label in
    // findChildren() order wins.
    static const QRegularExpression verweis(R"re(href="([^"/]+\.htm)")re");
    for (const QLabel* label : fenster->findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->isEnabled())
            continue;
        const QRegularExpressionMatch treffer = verweis.match(label->text());
        if (treffer.hasMatch())
            return treffer.captured(1).toUtf8();
    }
    return {};
}

void Hilfe::taste_f1(QWidget* fenster) const {
    auto* taste = new QShortcut(QKeySequence::HelpContents, fenster);
    taste->setContext(Qt::WindowShortcut);
    QObject::connect(taste, &QShortcut::activated, fenster, [this, fenster] {
        const QByteArray topic = sichtbares_thema(fenster);
        // No visible link or no help folder leads to inhalt(), which also offers the download
        // question.
        if (topic.isEmpty() || !verfuegbar())
            inhalt(fenster);
        else
            thema(topic);
    });
}

} // namespace qib
