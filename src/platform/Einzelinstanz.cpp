#include "platform/Einzelinstanz.h"

#include "platform/Speichersperre.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace qib {

namespace {

constexpr char Bitte[] = "nach vorne\n";

QString basisname(const QByteArray& programmordner) {
    QString ordner = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (ordner.isEmpty())
        ordner = QDir::tempPath();
    const QByteArray kennung =
        QCryptographicHash::hash(programmordner, QCryptographicHash::Sha256).toHex().left(16);
    return ordner + "/qibarchiver-" + QString::number(::geteuid()) + "-" +
           QString::fromLatin1(kennung);
}

} // namespace

Einzelinstanz::Einzelinstanz(const QByteArray& programmordner, QObject* eltern)
    : QObject(eltern), Basis(basisname(programmordner)), Sperre(Basis + ".lock") {
    // Held as long as the program runs: never stale by age, only when its owner is gone.
    Sperre.setStaleLockTime(0);
    const bool gesperrt = sperre_nehmen(Sperre, 0);
    // A runtime folder that cannot be written tells nothing about another program: this one
    // then runs on as if it were the only one.
    Erste = gesperrt || Sperre.error() != QLockFile::LockFailedError;
    if (!gesperrt)
        return;
    // A socket left by a program that died would refuse the name.
    QLocalServer::removeServer(Basis + ".socket");
    Server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&Server, &QLocalServer::newConnection, this, &Einzelinstanz::verbindung);
    Server.listen(Basis + ".socket");
}

Einzelinstanz::~Einzelinstanz() {
    Server.close();
}

bool Einzelinstanz::nach_vorne_bitten() const {
    const QDeadlineTimer frist(5000);
    while (!frist.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(Basis + ".socket");
        if (socket.waitForConnected(500)) {
            socket.write(Bitte);
            const bool gesendet = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return gesendet;
        }
        QThread::msleep(100);
    }
    return false;
}

void Einzelinstanz::verbindung() {
    while (QLocalSocket* socket = Server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto lesen = [this, socket] {
            if (socket->canReadLine() && socket->readLine() == Bitte)
                emit nach_vorne();
        };
        connect(socket, &QLocalSocket::readyRead, this, lesen);
        lesen(); // the request may have arrived with the connection
    }
}

} // namespace qib
