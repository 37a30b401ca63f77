#include "update/HttpAbruf.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace qib {

std::optional<QByteArray> http_get(const QUrl& adresse, int zeitlimitMs) {
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest anfrage(adresse);
    anfrage.setRawHeader("User-Agent", "Mozilla/3.0 (compatible)");
    anfrage.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    anfrage.setTransferTimeout(zeitlimitMs);

    const std::unique_ptr<QNetworkReply> antwort(manager.get(anfrage));
    QEventLoop warten;
    QObject::connect(antwort.get(), &QNetworkReply::finished, &warten, &QEventLoop::quit);
    if (!antwort->isFinished())
        warten.exec();

    const int status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (antwort->error() != QNetworkReply::NoError || status >= 400)
        return std::nullopt;
    return antwort->readAll();
}

} // namespace qib
