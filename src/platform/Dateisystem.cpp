#include "platform/Dateisystem.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <cstring>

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

QByteArray ordner_von(const QByteArray& pfad) {
    const qsizetype slash = pfad.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : pfad.left(slash);
}

Dateisystem::Ordnerinhalt Dateisystem::ordnerinhalt(const QByteArray& pfad) const {
    bool belegt = false;
    eintraege_lesen(pfad, [&belegt](const Verzeichniseintrag&) { belegt = true; });
    return belegt ? Ordnerinhalt::Belegt : Ordnerinhalt::Leer;
}

std::optional<QByteArray> Dateisystem::lesen(const QByteArray& pfad) const {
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

void Dateisystem::schreiben_atomar(const QByteArray& pfad, const QByteArray& inhalt,
                                   Lesbarkeit lesbarkeit) const {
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

QByteArray Dateisystem::beiseitelegen(const QByteArray& pfad, const QByteArray& suffix) const {
    QByteArray ziel = pfad + suffix;
    for (int n = 1; ::access(ziel.constData(), F_OK) == 0; ++n)
        ziel = pfad + suffix + QByteArray::number(n);
    return ::rename(pfad.constData(), ziel.constData()) == 0 ? ziel : QByteArray();
}

bool Dateisystem::loeschen(const QByteArray& pfad) const {
    return ::unlink(pfad.constData()) == 0;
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

namespace {

// mkdir -p; an existing folder is fine, other failures show in the file creation after it.
void ordner_anlegen(const QByteArray& ordner) {
    for (qsizetype slash = ordner.indexOf('/', 1); slash >= 0;
         slash = ordner.indexOf('/', slash + 1))
        ::mkdir(ordner.left(slash).constData(), 0777);
    ::mkdir(ordner.constData(), 0777);
}

} // namespace

bool schreibtest(const QByteArray& ordner) {
    QByteArray o = ordner;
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
