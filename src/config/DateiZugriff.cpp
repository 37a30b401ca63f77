#include "config/DateiZugriff.h"

#include "platform/Programmordner.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qib {

namespace {

[[noreturn]] void fehler(const QByteArray& pfad) {
    throw std::system_error(errno, std::generic_category(), pfad.toStdString());
}

// Closes the descriptor when leaving the scope, also when an error is thrown.
class Deskriptor final {
public:
    explicit Deskriptor(int geoeffnet) : fd(geoeffnet) {}
    ~Deskriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;
    int get() const { return fd; }
    // Closes now, reporting the result: a failed close can mean lost data.
    bool schliessen() {
        const int result = ::close(fd);
        fd = -1;
        return result == 0;
    }

private:
    int fd;
};

QByteArray ordner_von(const QByteArray& pfad) {
    const qsizetype slash = pfad.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : pfad.left(slash);
}

// The temporary file of a save is the file's name, this marker and six random characters.
constexpr char TempMarke[] = ".qibtmp-";
constexpr qsizetype TempZufall = 6;

// A save that was killed before its rename leaves its temporary file behind; the next save of
// the same file removes it, so that crashes do not pile up files in the program folder and
// the target folder.
void reste_entfernen(const QByteArray& pfad) {
    const QByteArray ordner = ordner_von(pfad);
    const QByteArray praefix = pfad.mid(pfad.lastIndexOf('/') + 1) + TempMarke;
    DIR* d = ::opendir(ordner.constData());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name.size() == praefix.size() + TempZufall && name.startsWith(praefix))
            ::unlink((ordner + '/' + name).constData());
    }
    ::closedir(d);
}

// Read and written by the owner only.
constexpr mode_t NurEigentuemer = 0600;

// The mode a save gives the file (see Lesbarkeit).
mode_t dateimodus(const QByteArray& pfad, Lesbarkeit lesbarkeit) {
    struct stat alt {};
    const bool vorhanden = ::stat(pfad.constData(), &alt) == 0;
    if (lesbarkeit == Lesbarkeit::Privat)
        return vorhanden ? alt.st_mode & NurEigentuemer : NurEigentuemer;
    if (vorhanden)
        return alt.st_mode & 07777;
    struct stat ordner {};
    if (::stat(ordner_von(pfad).constData(), &ordner) != 0 ||
        (ordner.st_mode & (S_IRGRP | S_IROTH)) == 0)
        return NurEigentuemer;
    const mode_t maske = ::umask(0);
    ::umask(maske);
    return 0666 & ~maske;
}

// Whether the file already holds exactly these bytes and this mode. Such a save writes nothing:
// a run saves its files whether or not anything changed, and each rewrite costs two syncs.
// A symbolic link is not the file a save would leave, so it never counts as holding them.
bool haelt_schon(const QByteArray& pfad, const QByteArray& inhalt, mode_t modus) {
    Deskriptor fd(::open(pfad.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != inhalt.size() || (info.st_mode & 07777) != modus)
        return false;
    QByteArray alt(inhalt.size(), Qt::Uninitialized);
    for (qsizetype gelesen = 0; gelesen < alt.size();) {
        const ssize_t n = ::read(fd.get(), alt.data() + gelesen, size_t(alt.size() - gelesen));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        gelesen += n;
    }
    return alt == inhalt;
}

} // namespace

Lesbarkeit lesbarkeit_im_programmordner(const QByteArray& pfad) {
    return ist_persoenlicher_programmordner(ordner_von(pfad)) ? Lesbarkeit::Privat
                                                              : Lesbarkeit::WieOrdner;
}

std::optional<QByteArray> lies_datei(const QByteArray& pfad) {
    Deskriptor fd(::open(pfad.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fehler(pfad);
    }
    QByteArray inhalt;
    char puffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), puffer, sizeof puffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fehler(pfad);
        }
        if (n == 0)
            return inhalt;
        inhalt.append(puffer, n);
    }
}

void schreibe_datei_atomar(const QByteArray& pfad, const QByteArray& inhalt,
                           Lesbarkeit lesbarkeit) {
    reste_entfernen(pfad);
    const mode_t modus = dateimodus(pfad, lesbarkeit);
    if (haelt_schon(pfad, inhalt, modus))
        return;
    QByteArray temp = pfad + TempMarke + QByteArray(TempZufall, 'X');
    Deskriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        fehler(pfad);
    auto abbrechen = [&] {
        const int saved = errno;
        ::unlink(temp.constData());
        errno = saved;
        fehler(pfad);
    };
    if (::fchmod(fd.get(), modus) != 0)
        abbrechen();
    for (qsizetype geschrieben = 0; geschrieben < inhalt.size();) {
        const ssize_t n = ::write(fd.get(), inhalt.constData() + geschrieben,
                                  static_cast<size_t>(inhalt.size() - geschrieben));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abbrechen();
        }
        geschrieben += n;
    }
    if (::fsync(fd.get()) != 0 || !fd.schliessen())
        abbrechen();
    if (::rename(temp.constData(), pfad.constData()) != 0)
        abbrechen();
    // Make the rename itself durable; a folder that cannot be synced is no reason to fail.
    Deskriptor ordner(::open(ordner_von(pfad).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (ordner.get() >= 0)
        ::fsync(ordner.get());
}

bool datei_existiert(const QByteArray& pfad) {
    struct stat st {};
    return ::stat(pfad.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QByteArray datei_beiseitelegen(const QByteArray& pfad, const QByteArray& suffix) {
    QByteArray ziel = pfad + suffix;
    for (int n = 1; ::access(ziel.constData(), F_OK) == 0; ++n)
        ziel = pfad + suffix + QByteArray::number(n);
    return ::rename(pfad.constData(), ziel.constData()) == 0 ? ziel : QByteArray();
}

} // namespace qib
