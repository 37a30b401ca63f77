#include "event/HinweisAblage.h"

#include "platform/Dateisystem.h"
#include "platform/Programmordner.h"

#include <fcntl.h>
#include <unistd.h>

namespace qib {

HinweisAblage HinweisAblage::im_programmordner() {
    return HinweisAblage(Programmordner() + "hinweise_unbeaufsichtigt.txt");
}

void HinweisAblage::anhaengen(const QByteArray& text, HinweisArt kind) const {
    QByteArray zeile = QByteArray::number(int(kind)) + ' ' + text;
    zeile.replace('\r', ' ').replace('\n', ' ');
    zeile += "\r\n";
    // A notice that cannot be kept is still shown; the run must not stop for it.
    const int fd = ::open(Datei.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (::write(fd, zeile.constData(), size_t(zeile.size())) == zeile.size())
        ::fsync(fd);
    ::close(fd);
}

QList<HinweisListe::Hinweis> HinweisAblage::lesen() const {
    QList<HinweisListe::Hinweis> hinweise;
    QByteArray inhalt;
    const int fd = ::open(Datei.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return hinweise;
    char puffer[4096];
    for (ssize_t n; (n = ::read(fd, puffer, sizeof puffer)) > 0;)
        inhalt.append(puffer, n);
    ::close(fd);
    for (QByteArray zeile : inhalt.split('\n')) {
        if (zeile.endsWith('\r'))
            zeile.chop(1);
        // A line cut short by a crash while it was written has no blank after its kind.
        if (zeile.size() < 2 || zeile[1] != ' ' || zeile[0] < '0' || zeile[0] > '2')
            continue;
        hinweise.append({zeile.mid(2), HinweisArt(zeile[0] - '0')});
    }
    return hinweise;
}

void HinweisAblage::entfernen() const {
    Dateisystem::echt().loeschen(Datei);
}

} // namespace qib
