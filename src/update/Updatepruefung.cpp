/*
 * Decides whether an update check is due, records the user's answer, and runs the check: due test,
 * question, GET of the request address, splitting and evaluation of the reply, display. Each
 * step's outcome can end the check early. A failed GET shows two error notices instead of the
 * result window.
 */
#include "update/Updatepruefung.h"

#include "config/DatumZeit.h"
#include "event/Notices.h"

namespace qib {

namespace {
constexpr double PruefAbstandTage = 30.0;
}

bool update_faellig(bool vonHand, double letztePruefung, double jetzt,
                    const QByteArray& argument1) {
    if (vonHand)
        return true;
    // Any value at or below NieSuchenWert counts as "never", not only -1 itself.
    if (letztePruefung <= NieSuchenWert)
        return false;
    // The check needs strictly more than 30 days: last check 45000.0 is not due at 45030.0 but is
    // at 45030.5.
    if (!(jetzt > letztePruefung + PruefAbstandTage))
        return false;
    return argument1.isEmpty();
}

bool frage_update_auswerten(Updatefrage antwort, double& letztePruefung, double jetzt) {
    switch (antwort) {
    case Updatefrage::JetztSuchen:
        letztePruefung = jetzt;
        return true;
    case Updatefrage::SpaeterSuchen:
        letztePruefung = jetzt;
        return false;
    case Updatefrage::NieSuchen:
        letztePruefung = NieSuchenWert;
        return false;
    // A closed question leaves the last-check time alone, so the next start asks again.
    case Updatefrage::Geschlossen:
        break;
    }
    return false;
}

QByteArray installierte_version() {
    return QIB_VERSION;
}

QByteArray build_nummer(const QByteArray& version) {
    return version.mid(version.lastIndexOf('.') + 1);
}

QByteArray update_host() {
    const QByteArray host = qgetenv("QIB_UPDATE_HOST");
    return host.isEmpty() ? QByteArray(StandardUpdateHost) : host;
}

QUrl anfrage_adresse(const QByteArray& host, const QByteArray& build) {
    return QUrl(
        QString::fromUtf8("http://" + host + "/qib/get_version.php?major=1&build=" + build));
}

bool download_erlaubt(const QByteArray& adresse) {
    const QUrl url(QString::fromUtf8(adresse));
    const QString schema = url.scheme().toLower();
    return url.isValid() && (schema == "http" || schema == "https") && !url.host().isEmpty();
}

Updatepruefung::Updatepruefung(double& letztePruefung, const QByteArray& argument1,
                               Hinweise& hinweise)
    : Jetzt([] { return zu_tdatetime(QDateTime::currentDateTime()); }),
      LetztePruefung(letztePruefung), Argument1(argument1), Hinweise_(hinweise) {}

bool Updatepruefung::frage_update() {
    return frage_update_auswerten(Fragen(), LetztePruefung, Jetzt());
}

void Updatepruefung::pruefe_update(bool vonHand) {
    // The question comes only after the due test, so a check that is not due never shows a window.
    if (!update_faellig(vonHand, LetztePruefung, Jetzt(), Argument1))
        return;
    if (!frage_update())
        return;
    const std::optional<QByteArray> antwort =
        Abrufen(anfrage_adresse(update_host(), build_nummer(installierte_version())));
    if (!antwort) {
        Hinweise_.AddEvent("Es konnte keine Verbindung zur Website aufgebaut werden.",
                           HinweisArt::Fehler);
        Hinweise_.AddEvent("Bitte überprüfen Sie die Internetverbindung.", HinweisArt::Fehler);
        Hinweise_.ShowEvents();
        return;
    }
    // Any body, even an empty one, reaches Zeigen; an empty body gives Information with no lines.
    Zeigen(antwort_auswerten(antwort_zerlegen(*antwort)));
}

} // namespace qib
