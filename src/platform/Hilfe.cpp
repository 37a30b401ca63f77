#include "platform/Hilfe.h"

#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QUrl>

#include <sys/stat.h>

namespace qib {

Hilfe::Hilfe()
    : Ordner(QFile::encodeName(QCoreApplication::applicationDirPath()) + "/hilfe/"),
      Oeffnen([](const QUrl& adresse) { return QDesktopServices::openUrl(adresse); }) {}

const QString& Hilfe::Frage() {
    static const QString frage = QString::fromUtf8(
        "Auf ihrem Systen kann die HTML-Hilfe nicht angezeigt werden. Sie benötigen ein Update "
        "von Microsoft.\r\rSoll der Browser die Downloadseite öffnen? (Sie benötigen den \"Help "
        "Viewer\", Hhupd.exe)");
    return frage;
}

bool Hilfe::verfuegbar() const {
    struct stat info {};
    return ::stat(Ordner.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

void Hilfe::thema(const QByteArray& topic) const {
    // Only a page of the help folder: a link must not reach any other file.
    const bool seite = topic.endsWith(".htm") && !topic.contains('/') && !topic.startsWith('.');
    if (!seite || !verfuegbar())
        return;
    Oeffnen(QUrl::fromLocalFile(QFile::decodeName(Ordner + topic)));
}

void Hilfe::inhalt(QWidget* eltern) const {
    if (verfuegbar()) {
        Oeffnen(QUrl::fromLocalFile(QFile::decodeName(Ordner + "index.htm")));
        return;
    }
    if (Dialogs::aktuell().nachricht(eltern, Nachrichtart::Information,
                                     QCoreApplication::applicationName(), Frage(),
                                     Knopf::Ja | Knopf::Nein) == Knopf::Ja)
        Oeffnen(QUrl(Downloadseite));
}

void Hilfe::verweis_verbinden(QLabel* verweis) const {
    if (verweis->openExternalLinks() || !verweis->text().contains("href="))
        return;
    QObject::connect(verweis, &QLabel::linkActivated, verweis,
                     [this](const QString& link) { thema(link.toUtf8()); });
}

} // namespace qib
