// A preloaded library that injects the faults a real machine produces, into any program:
//
//   QIB_KILL_AT=n         the process kills itself with SIGKILL just before its n-th changing
//                         file operation (write or pwrite to a regular file, ftruncate, fsync,
//                         fdatasync, rename, renameat, unlink, copy_file_range, fallocate),
//                         so that a crash can be placed at any chosen point of a run.
//   QIB_SIGNAL_AT=n       the process sends itself the signal QIB_SIGNAL (default SIGTERM) just
//                         before its n-th changing file operation: the system's request to end
//                         arriving at a chosen point of a run.
//   QIB_COUNT_FILE=path   at exit the number of changing file operations is written there, to
//                         spread the kill points over a whole run.
//   QIB_FULL_DIR=dir      writes to files below dir fail with ENOSPC once QIB_FULL_BYTES bytes
//   QIB_FULL_BYTES=n      (default 0) have been written there: a full disk without mounting.
//   QIB_NO_PUNCH=1        punching holes fails with EOPNOTSUPP, as on FAT: a file system without
//                         hole punching without mounting one.
//   QIB_NO_THREADS=1      starting a thread fails with EAGAIN, as when the system's threads or
//                         memory run out.
//
// The process's own counters live in this library; it forwards every call to the C library.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <typename F> F naechste(const char* name) {
    void* symbol = dlsym(RTLD_NEXT, name);
    F funktion;
    std::memcpy(&funktion, &symbol, sizeof funktion);
    return funktion;
}

long zahl(const char* variable, long vorgabe) {
    const char* wert = std::getenv(variable);
    return wert && *wert ? std::strtol(wert, nullptr, 10) : vorgabe;
}

std::atomic<long> Aenderungen{0};
std::atomic<long> VolleBytes{0};

// Counts one changing operation and dies when it is the chosen one.
void aenderung() {
    static const long killBei = zahl("QIB_KILL_AT", 0);
    static const long signalBei = zahl("QIB_SIGNAL_AT", 0);
    static const int signal = int(zahl("QIB_SIGNAL", SIGTERM));
    const long nummer = ++Aenderungen;
    if (killBei > 0 && nummer == killBei)
        ::raise(SIGKILL);
    if (signalBei > 0 && nummer == signalBei)
        ::raise(signal);
}

bool regulaere_datei(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether a write of n bytes to fd hits the full disk.
bool platte_voll(int fd, size_t n) {
    static const char* ordner = std::getenv("QIB_FULL_DIR");
    static const long grenze = zahl("QIB_FULL_BYTES", 0);
    if (!ordner || !*ordner)
        return false;
    char pfad[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t laenge = ::readlink(link.c_str(), pfad, sizeof pfad - 1);
    if (laenge <= 0)
        return false;
    pfad[laenge] = '\0';
    const size_t praefix = std::strlen(ordner);
    if (std::strncmp(pfad, ordner, praefix) != 0 || (pfad[praefix] != '/' && pfad[praefix] != '\0'))
        return false;
    if (VolleBytes + long(n) > grenze)
        return true;
    VolleBytes += long(n);
    return false;
}

struct Zaehlerausgabe {
    ~Zaehlerausgabe() {
        if (const char* datei = std::getenv("QIB_COUNT_FILE"); datei && *datei) {
            if (FILE* f = std::fopen(datei, "w")) {
                std::fprintf(f, "%ld\n", Aenderungen.load());
                std::fclose(f);
            }
        }
    }
} ausgabe;

} // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
    static const auto echt = naechste<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd > 2 && regulaere_datei(fd)) {
        aenderung();
        if (platte_voll(fd, n)) {
            errno = ENOSPC;
            return -1;
        }
    }
    return echt(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
    static const auto echt = naechste<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (regulaere_datei(fd)) {
        aenderung();
        if (platte_voll(fd, n)) {
            errno = ENOSPC;
            return -1;
        }
    }
    return echt(fd, buf, n, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) {
    return pwrite(fd, buf, n, offset);
}

ssize_t copy_file_range(int in, off_t* inOff, int out, off_t* outOff, size_t n, unsigned flags) {
    static const auto echt =
        naechste<ssize_t (*)(int, off_t*, int, off_t*, size_t, unsigned)>("copy_file_range");
    aenderung();
    if (platte_voll(out, n)) {
        errno = ENOSPC;
        return -1;
    }
    return echt(in, inOff, out, outOff, n, flags);
}

int fallocate(int fd, int modus, off_t anfang, off_t laenge) {
    static const auto echt = naechste<int (*)(int, int, off_t, off_t)>("fallocate");
    static const bool ohneLoecher = zahl("QIB_NO_PUNCH", 0) != 0;
    aenderung();
    if (ohneLoecher && (modus & FALLOC_FL_PUNCH_HOLE) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return echt(fd, modus, anfang, laenge);
}

int fallocate64(int fd, int modus, off_t anfang, off_t laenge) {
    return fallocate(fd, modus, anfang, laenge);
}

int ftruncate(int fd, off_t laenge) {
    static const auto echt = naechste<int (*)(int, off_t)>("ftruncate");
    aenderung();
    return echt(fd, laenge);
}

int ftruncate64(int fd, off_t laenge) {
    return ftruncate(fd, laenge);
}

int fsync(int fd) {
    static const auto echt = naechste<int (*)(int)>("fsync");
    aenderung();
    return echt(fd);
}

int fdatasync(int fd) {
    static const auto echt = naechste<int (*)(int)>("fdatasync");
    aenderung();
    return echt(fd);
}

int rename(const char* alt, const char* neu) {
    static const auto echt = naechste<int (*)(const char*, const char*)>("rename");
    aenderung();
    return echt(alt, neu);
}

int renameat(int altOrdner, const char* alt, int neuOrdner, const char* neu) {
    static const auto echt = naechste<int (*)(int, const char*, int, const char*)>("renameat");
    aenderung();
    return echt(altOrdner, alt, neuOrdner, neu);
}

int pthread_create(pthread_t* faden, const pthread_attr_t* art, void* (*start)(void*),
                   void* argument) noexcept {
    using Erzeugen = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto echt = naechste<Erzeugen>("pthread_create");
    static const bool keineFaeden = zahl("QIB_NO_THREADS", 0) != 0;
    if (keineFaeden)
        return EAGAIN;
    return echt(faden, art, start, argument);
}

int unlink(const char* pfad) {
    static const auto echt = naechste<int (*)(const char*)>("unlink");
    aenderung();
    return echt(pfad);
}

} // extern "C"
