// Fuzz entry of user.ini: any file must read without harm, keep every line it does not
// change byte for byte, give each configuration its values (a bad password or date gives the
// defaults), and take a configuration's new values so that they read back unchanged.
#include "config/Benutzerdaten.h"

#include <QLocale>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One folder for the whole run, removed when the process ends normally.
struct Ablage {
    QByteArray ordner;
    Ablage() {
        // Saving flushes to the disk; long runs point TMPDIR at a memory file system.
        QByteArray muster = qgetenv("TMPDIR");
        if (muster.isEmpty())
            muster = "/tmp";
        muster += "/qibinifuzz-XXXXXX";
        if (!::mkdtemp(muster.data()))
            std::abort();
        ordner = muster;
    }
    ~Ablage() {
        ::unlink((ordner + "/user.ini").constData());
        ::rmdir(ordner.constData());
    }
};

QByteArray ini_pfad() {
    static const Ablage ablage;
    return ablage.ordner + "/user.ini";
}

void schreiben(const QByteArray& pfad, const uint8_t* data, size_t size) {
    const int fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, data, size) != ssize_t(size))
        std::abort();
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray pfad = ini_pfad();
    schreiben(pfad, data, size);
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    const QLocale& locale = size % 2 ? deutsch : QLocale::c();

    qib::IniDatei ini(pfad);
    if (ini.inhalt() != QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))
        std::abort();
    const QList<QByteArray> abschnitte = ini.abschnitte();
    for (const QByteArray& abschnitt : abschnitte)
        (void)qib::lies_benutzerdaten(ini, abschnitt, 1.0, locale);

    // A configuration of the file (or a new one) gets new values, saved and read back.
    const QByteArray konfig =
        abschnitte.isEmpty() ? QByteArray("Max Muster (alt)") : abschnitte.front();
    qib::Benutzerdaten neu;
    neu.TargetPath = "/ziel/Sicherung/";
    neu.ExtractPath = "/wiederherstellung";
    neu.Passwort = " geheim 15 Zch ";
    neu.LastUpdate = 46000.5;
    neu.Verschluesselungsart = qib::Verschluesselung::Aes256;
    neu.Pruefen = true;
    qib::schreibe_benutzerdaten(ini, konfig, neu, locale);
    ini.speichern();

    const qib::Benutzerdaten gelesen =
        qib::lies_benutzerdaten(qib::IniDatei(pfad), konfig, 1.0, locale);
    if (gelesen.TargetPath != neu.TargetPath || gelesen.ExtractPath != neu.ExtractPath ||
        gelesen.Passwort != neu.Passwort || gelesen.LastUpdate != neu.LastUpdate ||
        gelesen.Verschluesselungsart != neu.Verschluesselungsart || gelesen.Pruefen != neu.Pruefen)
        std::abort();
    return 0;
}
