/*
 * Makes configuration names file-safe, finds the first free archive tag for a configuration, and
 * checks whether a folder can take new files. neue_kennung joins the target folder, "qib_" and the
 * safe name into a prefix and tries tags in order. schreibtest first creates the folder chain with
 * mkdir, then creates and removes a probe file in it.
 */
#include "archive/ArchiveNaming.h"

#include "config/DateiZugriff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qib {

QByteArray sicherer_name(const QByteArray& text) {
    QByteArray sicher = text;
    for (char& c : sicher)
        if (QByteArrayView(" !\"#$%&()*/=").contains(c))
            c = '_';
    return sicher;
}

QByteArray neue_kennung(const QByteArray& zielordner, const QByteArray& konfigName,
                        const std::function<bool(const QByteArray&)>& kennungFrei) {
    const QByteArray praefix = zielordner + "qib_" + sicherer_name(konfigName);
    for (qint64 n = 0;; ++n) {
        // n = 0 gives "00.zip" and n = 12 gives "012.zip"; the loop ends only when a candidate
        // passes both checks.
        const QByteArray kandidat = "0" + QByteArray::number(n) + ".zip";
        if (!datei_existiert(praefix + kandidat) && kennungFrei(kandidat))
            return kandidat;
    }
}

namespace {

// mkdir -p; an existing folder is fine, other failures show in the file creation after it.
void ordner_anlegen(const QByteArray& ordner) {
    // The search starts at index 1 so a leading "/" creates no empty prefix: "/a/b" makes "/a"
    // here, and the mkdir after the loop makes "/a/b".
    for (qsizetype slash = ordner.indexOf('/', 1); slash >= 0; slash = ordner.indexOf('/', slash + 1))
        ::mkdir(ordner.left(slash).constData(), 0777);
    ::mkdir(ordner.constData(), 0777);
}

} // namespace

bool schreibtest(const QByteArray& ordner) {
    QByteArray o = ordner;
    // Dropping the trailing slash lets "x/" and "x" give the same probe path, with no doubled
    // separator.
    if (o.endsWith('/'))
        o.chop(1);
    ordner_anlegen(o);
    const QByteArray datei = o + "/##tmp##qib.tmp";
    const int fd = ::open(datei.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(datei.constData());
    return true;
}

} // namespace qib
