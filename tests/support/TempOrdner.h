#pragma once

#include <QByteArray>
#include <QList>

#include <dirent.h>
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

namespace qibtest {

// A throw-away folder in the temporary folder, made and removed with POSIX calls so that file
// names which are not valid UTF-8 are listed and cleaned up like any other.
class TempOrdner final {
public:
    TempOrdner() {
        QByteArray muster = qgetenv("TMPDIR");
        if (muster.isEmpty())
            muster = "/tmp";
        muster += "/qibtest-XXXXXX";
        if (::mkdtemp(muster.data()))
            Pfad = muster + "/";
    }
    ~TempOrdner() {
        if (!Pfad.isEmpty())
            ::nftw(Pfad.constData(), &entfernen, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempOrdner(const TempOrdner&) = delete;
    TempOrdner& operator=(const TempOrdner&) = delete;

    // The folder with a trailing "/".
    const QByteArray& pfad() const { return Pfad; }

    // The names in a folder, sorted, without "." and "..".
    QList<QByteArray> eintraege() const { return eintraege_von(Pfad); }

    static QList<QByteArray> eintraege_von(const QByteArray& ordner) {
        QList<QByteArray> namen;
        if (DIR* d = ::opendir(ordner.constData())) {
            while (const dirent* e = ::readdir(d)) {
                const QByteArray name(e->d_name);
                if (name != "." && name != "..")
                    namen.append(name);
            }
            ::closedir(d);
        }
        std::sort(namen.begin(), namen.end());
        return namen;
    }

private:
    static int entfernen(const char* pfad, const struct stat*, int typ, struct FTW*) {
        if (typ == FTW_DP)
            ::chmod(pfad, 0700);
        ::remove(pfad);
        return 0;
    }
    QByteArray Pfad;
};

} // namespace qibtest
