#include "platform/Dateisystem.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <unistd.h>

namespace qib {

namespace {

// POSIX calls on the bytes: Qt's QString file API would not round-trip names that are not UTF-8.
class PosixDateisystem final : public Dateisystem {
public:
    void eintraege_lesen(
        const QByteArray& ordner,
        const std::function<void(const Verzeichniseintrag&)>& je_eintrag) const override {
        DIR* verzeichnis = ::opendir(ordner.constData());
        if (!verzeichnis)
            return;
        while (const dirent* eintrag = ::readdir(verzeichnis)) {
            if (std::strcmp(eintrag->d_name, ".") == 0 || std::strcmp(eintrag->d_name, "..") == 0)
                continue;
            Verzeichniseintrag e;
            e.Name = QByteArray(eintrag->d_name);
            unsigned char typ = eintrag->d_type;
            if (typ == DT_UNKNOWN) {
                // Some file systems do not fill in the type; ask without following links.
                struct stat info {};
                const QByteArray pfad =
                    ordner.endsWith('/') ? ordner + e.Name : ordner + '/' + e.Name;
                if (::lstat(pfad.constData(), &info) != 0)
                    continue; // vanished meanwhile
                typ = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
            }
            e.Ordner = typ == DT_DIR;
            e.Verknuepfung = typ == DT_LNK;
            je_eintrag(e);
        }
        ::closedir(verzeichnis);
    }

    bool ordner_existiert(const QByteArray& pfad) const override {
        struct stat info {};
        return ::stat(pfad.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    bool datei_existiert(const QByteArray& pfad) const override {
        struct stat info {};
        return ::stat(pfad.constData(), &info) == 0 && !S_ISDIR(info.st_mode);
    }

    Ordnerinhalt ordnerinhalt(const QByteArray& pfad) const override {
        // Without search permission the folder may be listed, but no file in it can be looked
        // at: every file would seem to be gone.
        if (::access(pfad.constData(), R_OK | X_OK) != 0)
            return Ordnerinhalt::Unlesbar;
        DIR* verzeichnis = ::opendir(pfad.constData());
        if (!verzeichnis)
            return Ordnerinhalt::Unlesbar;
        Ordnerinhalt inhalt = Ordnerinhalt::Leer;
        while (const dirent* eintrag = ::readdir(verzeichnis)) {
            if (std::strcmp(eintrag->d_name, ".") != 0 && std::strcmp(eintrag->d_name, "..") != 0) {
                inhalt = Ordnerinhalt::Belegt;
                break;
            }
        }
        ::closedir(verzeichnis);
        return inhalt;
    }
};

} // namespace

Dateisystem::Ordnerinhalt Dateisystem::ordnerinhalt(const QByteArray& pfad) const {
    bool belegt = false;
    eintraege_lesen(pfad, [&belegt](const Verzeichniseintrag&) { belegt = true; });
    return belegt ? Ordnerinhalt::Belegt : Ordnerinhalt::Leer;
}

const Dateisystem& Dateisystem::echt() {
    static const PosixDateisystem dateisystem;
    return dateisystem;
}

int vom_datentraeger_lesen(const QByteArray& pfad) {
    const int fd = ::open(pfad.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int fehler = ::fdatasync(fd) == 0 ? 0 : errno;
    // Only clean pages leave the cache, hence the sync first.
    if (fehler == 0)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    return fehler;
}

} // namespace qib
