/*
 * Builds the sandbox the reliability tests run in: a temporary root with program, data, target,
 * restore and home folders, a folder tree and rules written as the program's configuration, and a
 * runner whose child environment points the program at that root. A run returns its exit status,
 * its standard error and the lines starting with "Hinweis: ", "Warnung: " or "Fehler: ". Peer
 * tools (unzip, 7z, bsdtar and python3's zipfile) check archives, and SHA-256 listings of folders
 * let restored data be compared byte for byte. Folders added with ordner reach the program only
 * through a later konfiguration_schreiben, which saves baum.
 */
#include "reliability/Sandkasten.h"

#include "config/Benutzerdaten.h"
#include "config/DateiZugriff.h"
#include "config/Konfigurationen.h"
#include "rules/RegelDatei.h"
#include "tree/TreeViewEx.h"

#include <QCryptographicHash>
#include <QProcess>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qibtest {

namespace {

// mkdir's mode is cut by the umask, so chmod sets all bits afterwards; an unprivileged child run
// by a root test can then write here. An existing folder makes mkdir fail, which is ignored, and
// chmod still runs.
void anlegen(const QByteArray& pfad) {
    ::mkdir(pfad.constData(), 0777);
    ::chmod(pfad.constData(), 0777);
}

QString text(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

} // namespace

// Only the lines lauf collected are searched, and a plain substring counts, so a path alone such
// as "Wachsend/datei.bin" matches any message that names it.
bool Laufergebnis::hat_meldung(const QByteArray& teil) const {
    return std::any_of(meldungen.begin(), meldungen.end(),
                       [&](const QByteArray& m) { return m.contains(teil); });
}

// TMPDIR is changed only while Ort is built and then put back, or removed if it was empty before,
// so later children keep the caller's TMPDIR; an empty basis keeps the current one.
SandkastenOrt::SandkastenOrt(const QByteArray& basis) {
    // TempOrdner takes its place from TMPDIR.
    const QByteArray vorher = qgetenv("TMPDIR");
    if (!basis.isEmpty())
        qputenv("TMPDIR", basis);
    Ort.emplace();
    if (vorher.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", vorher);
}

// Names are appended to wurzel directly, so pfad() ends in '/'; programm and ziel end in '/' as
// well, while daten and wieder do not and callers add the '/'.
Sandkasten::Sandkasten(const QByteArray& basis)
    : SandkastenOrt(basis), wurzel(Ort->pfad()), programm(wurzel + "programm/"),
      daten(wurzel + "daten"), ziel(wurzel + "ziel/"), wieder(wurzel + "wieder") {
    ::chmod(wurzel.constData(), 0777);
    for (const char* ordner :
         {"programm", "daten", "ziel", "wieder", "home", "home/.config", "home/.config/Morvane",
          "home/.local", "home/.local/share", "home/Desktop"})
        anlegen(wurzel + ordner);
    baum.standard_anlegen();
}

// Each segment is created in turn: "Namen/x.d" creates daten/Namen, then daten/Namen/x.d. The full
// path goes into the tree, its subfolders are read in, and the node of the last segment is
// returned.
qib::FolderNode* Sandkasten::ordner(const QByteArray& relativ) {
    QByteArray pfad = daten;
    for (const QByteArray& teil : relativ.split('/')) {
        pfad += "/" + teil;
        anlegen(pfad);
    }
    qib::FolderNode* node = baum.pfad_einfuegen(pfad);
    baum.unterordner_einlesen(pfad, node);
    return node;
}

void Sandkasten::konfiguration_schreiben() const {
    qib::schreibe_datei_atomar(wurzel + "home/.config/Morvane/QIBArchiver.conf",
                               "[1.0]\nUserID=Test\n");
    // user.ini receives the target, restore folder and password of this sandbox for the user
    // "Test".
    qib::IniDatei ini(programm + "user.ini");
    qib::schreibe_benutzerdaten(ini, "Test", {ziel, wieder, passwort, 1.0e6});
    ini.speichern();

    // The tree is saved as the main window saves it; the test keeps its own tree unchanged.
    auto& veraenderbar = const_cast<qib::FolderTree&>(baum);
    qib::TTreeViewEx ansicht(veraenderbar);
    // Every node is saved with a settings block of TFolderSettings::Groesse bytes.
    ansicht.OnRequestDataSize = [](qib::TTreeViewEx&, qib::FolderNode*, int& groesse) {
        groesse = qib::TFolderSettings::Groesse;
    };
    ansicht.SaveTreeToFile(qib::einstellungsdatei(programm, "Test"));
    qib::schreibe_datei_atomar(qib::regeldatei(programm, "Test"), qib::regeldatei_text(regeln));
    // The files are opened to all so that an unprivileged child can rewrite them when it saves.
    for (const char* datei : {"user.ini", "einstellungen_Test.dat", "regeln_Test.dat"})
        ::chmod((programm + datei).constData(), 0666);
    ::chmod((wurzel + "home/.config/Morvane/QIBArchiver.conf").constData(), 0666);
}

Konfigstand Sandkasten::konfiguration_lesen() const {
    Konfigstand stand;
    qib::FolderTree geladen;
    qib::TTreeViewEx ansicht(geladen);
    // baumGeladen is false if the tree file cannot be loaded; standardKompression stays at its
    // default when the loaded tree has no standard entry.
    stand.baumGeladen = ansicht.LoadTreeFromFile(qib::einstellungsdatei(programm, "Test"));
    geladen.alle_knoten([&](qib::FolderNode* node) { stand.knoten.append(node->Caption); });
    if (const qib::FolderNode* standard = geladen.standard_eintrag())
        stand.standardKompression = standard->Daten.Compression;
    const auto regeltext = qib::lies_datei(qib::regeldatei(programm, "Test"));
    // regelnGeladen needs both a readable rules file and the status Geladen.
    stand.regelnGeladen = regeltext && qib::regeldatei_lesen(*regeltext, stand.regeln) ==
                                           qib::RegelDateiStatus::Geladen;
    stand.benutzer = qib::lies_benutzerdaten(qib::IniDatei(programm + "user.ini"), "Test", -2.0);
    return stand;
}

QProcessEnvironment Sandkasten::umgebung() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = text(wurzel + "home");
    // No display: the program runs "/archive" on Qt's offscreen platform.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_DESKTOP_DIR", home + "/Desktop");
    env.insert("QIB_PROGRAMMORDNER", text(programm));
    env.insert("QIB_SHUTDOWN_LOG", home + "/shutdown.log");
    // Port 9 on the loopback address is the discard service, so any connection to this host stays
    // on the machine.
    env.insert("QIB_UPDATE_HOST", "127.0.0.1:9");
    // Temporary files of the child land inside the sandbox and are removed with it.
    env.insert("TMPDIR", text(wurzel + "home"));
    // A library preloaded into the test process does not reach the child.
    env.remove("LD_PRELOAD");
    return env;
}

QStringList programmaufruf(const QByteArray& modus, const QStringList& argumente) {
    // Only "sichern" starts the program itself; every other mode goes to the test driver with the
    // mode as its first argument.
    if (modus == "sichern")
        return QStringList{QIB_PROGRAMM, "/archive"} + argumente;
    return QStringList{QIB_TESTLAUF, QString::fromUtf8(modus)} + argumente;
}

Laufergebnis Sandkasten::lauf(const QByteArray& modus, const QStringList& argumente,
                              const QProcessEnvironment& extra, const QStringList& vorsatz,
                              int sekunden) const {
    QProcessEnvironment env = umgebung();
    for (const QString& name : extra.keys())
        env.insert(name, extra.value(name));
    // QIB_LAUF_VORSATZ puts a tool in front of every child, to look into a run by hand
    // (e.g. "heaptrack" or "valgrind --tool=massif").
    const QStringList werkzeug =
        qEnvironmentVariable("QIB_LAUF_VORSATZ").split(' ', Qt::SkipEmptyParts);
    // The caller's prefix comes first, then QIB_LAUF_VORSATZ, then the program: with
    // {"/usr/bin/time", "-v"} the tool is measured too.
    const QStringList befehl = vorsatz + werkzeug + programmaufruf(modus, argumente);
    QProcess kind;
    kind.setProcessEnvironment(env);
    kind.setProcessChannelMode(QProcess::SeparateChannels);
    kind.start(befehl.front(), befehl.mid(1));
    Laufergebnis ergebnis;
    // On timeout the child is killed, stderr starts with "Zeitüberschreitung", and the kill counts
    // as a crash, so getoetet is true and status is -1.
    if (!kind.waitForFinished(sekunden * 1000)) {
        kind.kill();
        kind.waitForFinished();
        ergebnis.stderrText = "Zeitüberschreitung\n";
    }
    ergebnis.stderrText += kind.readAllStandardError();
    ergebnis.getoetet = kind.exitStatus() == QProcess::CrashExit;
    ergebnis.status = ergebnis.getoetet ? -1 : kind.exitCode();
    for (const QByteArray& zeile : ergebnis.stderrText.split('\n'))
        if (zeile.startsWith("Hinweis: ") || zeile.startsWith("Warnung: ") ||
            zeile.startsWith("Fehler: "))
            ergebnis.meldungen.append(zeile);
    return ergebnis;
}

namespace {

// Channels are merged, so ausgabe holds standard error as well; a timeout or crash gives -1, which
// callers comparing with 0 treat as failure.
int werkzeug(const QString& programm, const QStringList& argumente, QByteArray* ausgabe = nullptr,
             int sekunden = 1800) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programm, argumente);
    if (!p.waitForFinished(sekunden * 1000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (ausgabe)
        *ausgabe = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A name for the archive that survives the way to a peer tool's command line: QProcess takes
// text, so an archive whose name is not UTF-8 is handed over through a hard link.
class Werkzeugname final {
public:
    explicit Werkzeugname(const QByteArray& archiv) : Name(archiv) {
        // A name that survives the UTF-8 round trip is passed as it is. Otherwise a hard link
        // named after the process id is made beside the archive, where link needs it on the same
        // file system.
        if (text(archiv).toUtf8() == archiv)
            return;
        Link = archiv.left(archiv.lastIndexOf('/') + 1) + "werkzeug-" +
               QByteArray::number(::getpid()) + ".zip";
        // Without the link the peer gets the name as Qt converts it and reports the archive
        // missing, which shows in the test; there is nothing better to do here.
        if (::link(archiv.constData(), Link.constData()) == 0)
            Name = Link;
        else
            Link.clear();
    }
    ~Werkzeugname() {
        if (!Link.isEmpty())
            ::unlink(Link.constData());
    }
    // Copies are forbidden so that the link is removed exactly once.
    Werkzeugname(const Werkzeugname&) = delete;
    Werkzeugname& operator=(const Werkzeugname&) = delete;
    QString name() const { return text(Name); }

private:
    QByteArray Name;
    QByteArray Link;
};

} // namespace

bool unzip_t(const QByteArray& archiv, const QByteArray& passwort) {
    // The Werkzeugname temporary lives until the end of the full expression, so the link exists
    // while the tool runs.
    return werkzeug("unzip", {"-tqq", "-P", text(passwort), Werkzeugname(archiv).name()}) == 0;
}

bool sieben_t(const QByteArray& archiv, const QByteArray& passwort) {
    return werkzeug("7z", {"t", "-bd", "-p" + text(passwort), Werkzeugname(archiv).name()}) == 0;
}

bool bsdtar_t(const QByteArray& archiv) {
    return werkzeug("bsdtar", {"-tf", Werkzeugname(archiv).name()}) == 0;
}

// The result maps each stored entry name, as bytes, to the SHA-256 hex of its content, with
// folders left out. If python3 fails, for example on a damaged entry or a wrong password, the
// whole map is empty and no line is read.
std::map<QByteArray, QByteArray> archivinhalt(const QByteArray& archiv,
                                              const QByteArray& passwort) {
    // Names are printed as hex of their stored bytes, so that no name is lost in decoding.
    static const char* const skript =
        "import hashlib, sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "pw = sys.argv[2].encode() or None\n"
        "for i in z.infolist():\n"
        "    if i.is_dir(): continue\n"
        "    raw = i.orig_filename.encode('utf-8' if i.flag_bits & 0x800 else 'cp437',"
        " 'surrogateescape')\n"
        "    h = hashlib.sha256()\n"
        "    with z.open(i, pwd=pw) as f:\n"
        "        for block in iter(lambda: f.read(1 << 20), b''): h.update(block)\n"
        "    print(raw.hex(), h.hexdigest())\n";
    QByteArray ausgabe;
    std::map<QByteArray, QByteArray> inhalt;
    if (werkzeug("python3", {"-c", skript, Werkzeugname(archiv).name(), text(passwort)},
                 &ausgabe) != 0)
        return inhalt;
    for (const QByteArray& zeile : ausgabe.split('\n')) {
        const QList<QByteArray> teile = zeile.split(' ');
        // Hex names hold no blanks, so a valid line splits into exactly two parts; anything else
        // is skipped.
        if (teile.size() == 2)
            inhalt[QByteArray::fromHex(teile[0])] = teile[1];
    }
    return inhalt;
}

// A file that cannot be opened gives an empty result; a read error ends the loop, and the hash of
// what was read is returned.
QByteArray sha256_datei(const QByteArray& pfad) {
    const int fd = ::open(pfad.constData(), O_RDONLY);
    if (fd < 0)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray puffer(1 << 20, '\0');
    ssize_t n = 0;
    while ((n = ::read(fd, puffer.data(), size_t(puffer.size()))) > 0)
        hash.addData(QByteArrayView(puffer.constData(), n));
    ::close(fd);
    return hash.result().toHex();
}

namespace {

// Keys are relative without a leading '/', such as "Namen/x.d/x". Folders map to "/", which is
// never a hex hash, so a folder and a file of the same name differ. lstat does not follow links,
// and an unopenable folder appears with no contents.
void durchlaufen(const QByteArray& basis, const QByteArray& relativ,
                 std::map<QByteArray, QByteArray>& inhalt) {
    DIR* d = ::opendir((basis + relativ).constData());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray pfad = relativ + "/" + name;
        struct stat st {};
        if (::lstat((basis + pfad).constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            inhalt[pfad.mid(1)] = "/";
            durchlaufen(basis, pfad, inhalt);
        } else {
            inhalt[pfad.mid(1)] = sha256_datei(basis + pfad);
        }
    }
    ::closedir(d);
}

} // namespace

std::map<QByteArray, QByteArray> ordnerinhalt(const QByteArray& ordner) {
    std::map<QByteArray, QByteArray> inhalt;
    durchlaufen(ordner, {}, inhalt);
    return inhalt;
}

void schreiben(const QByteArray& pfad, const QByteArray& inhalt) {
    const int fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(fd, 0) << pfad.constData();
    ASSERT_EQ(::write(fd, inhalt.constData(), size_t(inhalt.size())), inhalt.size());
    ::close(fd);
}

QByteArray zufall(qsizetype bytes, quint32 saat) {
    QByteArray daten(bytes, '\0');
    // The state is an xorshift that the same saat always repeats; saat 0 starts at 1 and not at 0,
    // from which xorshift would never leave. Each byte takes the low 8 bits.
    quint32 x = saat * 2654435761u + 1;
    for (char& c : daten) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return daten;
}

QList<QByteArray> archive_in(const QByteArray& ordner) {
    QList<QByteArray> archive;
    // ordner must end in '/'. Temporary ".qibtmp-" files and the "werkzeug-" links do not match,
    // so they are never counted as archives.
    for (const QByteArray& name : TempOrdner::eintraege_von(ordner))
        if (name.startsWith("qib_") && name.endsWith(".zip"))
            archive.append(ordner + name);
    return archive;
}

} // namespace qibtest
