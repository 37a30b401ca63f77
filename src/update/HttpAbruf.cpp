#include "update/HttpAbruf.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

namespace qib {

namespace {

// The request head: the request line, the host (HTTP needs it to reach a virtual server) and
// the update server's two header values, nothing else. Qt's network manager would add its own
// (Accept-Language, Accept-Encoding, Connection), so the request is written by hand; HTTP/1.0
// keeps the reply plain (no chunks) and lets the server end it by closing the connection.
QByteArray anfragekopf(const QUrl& adresse) {
    QByteArray host = adresse.host(QUrl::FullyEncoded).toLatin1();
    if (adresse.port() != -1)
        host += ':' + QByteArray::number(adresse.port());
    QByteArray ziel = adresse.path(QUrl::FullyEncoded).toLatin1();
    if (ziel.isEmpty())
        ziel = "/";
    if (adresse.hasQuery())
        ziel += '?' + adresse.query(QUrl::FullyEncoded).toLatin1();
    return "GET " + ziel + " HTTP/1.0\r\nHost: " + host +
           "\r\nUser-Agent: Mozilla/3.0 (compatible)\r\nAccept: image/gif, image/x-xbitmap, "
           "image/jpeg, image/pjpeg, */*\r\n\r\n";
}

// The body of a complete reply whose status is below 400.
std::optional<QByteArray> auswerten(const QByteArray& antwort) {
    const qsizetype kopfende = antwort.indexOf("\r\n\r\n");
    if (!antwort.startsWith("HTTP/") || kopfende < 0)
        return std::nullopt;
    const QList<QByteArray> statuszeile = antwort.left(antwort.indexOf("\r\n")).split(' ');
    bool zahl = false;
    const int status = statuszeile.value(1).toInt(&zahl);
    if (!zahl || status >= 400)
        return std::nullopt;
    return antwort.mid(kopfende + 4);
}

} // namespace

std::optional<QByteArray> http_get(const QUrl& adresse, int zeitlimitMs) {
    if (adresse.scheme() != "http" || adresse.host().isEmpty())
        return std::nullopt;
    QTcpSocket verbindung;
    QByteArray antwort;
    bool fertig = false;
    QEventLoop warten;
    QTimer frist;
    frist.setSingleShot(true);
    QObject::connect(&frist, &QTimer::timeout, &warten, &QEventLoop::quit);
    QObject::connect(&verbindung, &QTcpSocket::connected, &verbindung,
                     [&] { verbindung.write(anfragekopf(adresse)); });
    QObject::connect(&verbindung, &QTcpSocket::readyRead, &verbindung,
                     [&] { antwort += verbindung.readAll(); });
    // The server ends the reply by closing; a refused or broken connection ends it too.
    QObject::connect(&verbindung, &QTcpSocket::disconnected, &warten, [&] {
        antwort += verbindung.readAll();
        fertig = true;
        warten.quit();
    });
    QObject::connect(&verbindung, &QTcpSocket::errorOccurred, &warten,
                     [&](QAbstractSocket::SocketError fehler) {
                         fertig = fehler == QAbstractSocket::RemoteHostClosedError;
                         antwort += verbindung.readAll();
                         warten.quit();
                     });
    verbindung.setProxy(QNetworkProxy::NoProxy);
    verbindung.connectToHost(adresse.host(), quint16(adresse.port(80)));
    frist.start(zeitlimitMs);
    warten.exec();
    verbindung.abort();
    if (!fertig)
        return std::nullopt;
    return auswerten(antwort);
}

} // namespace qib
