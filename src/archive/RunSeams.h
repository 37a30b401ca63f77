#pragma once

#include "password/Verschluesselung.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace qib {

// The zip engine ZipEngine1 as the runs drive it. Each operation answers the engine's message
// when it failed, nothing when it succeeded.
using ZipFehler = std::optional<QByteArray>;

struct AddJob {
    QByteArray RootDir;
    int AddCompLevel = 9;
    bool AddEncrypt = false;
    Verschluesselung Verschluesselungsart = Verschluesselung::Zip; // with AddEncrypt
    QList<QByteArray> FSpecArgs;
    QList<QByteArray> FSpecArgsExcl;
};

// An entry of the directory read last, as far as it tells whether an operation wrote it: a
// written entry is new, lies elsewhere or has other content.
struct Eintragsstand {
    QByteArray FileName;
    quint64 Offset = 0;
    quint64 CompressedSize = 0;
    quint32 Crc32 = 0;
    bool operator==(const Eintragsstand&) const = default;
};

class RunZip {
public:
    virtual ~RunZip() = default;
    // Assigning the archive name reads its directory; a directory that cannot be read
    // answers its message. A missing archive is no failure: the next AddFiles creates it.
    virtual ZipFehler ZipFileName(const QByteArray& archive) = 0;
    // The stored FileName of every entry of the directory read last.
    virtual QList<QByteArray> EntryFileNames() const = 0;
    virtual QList<Eintragsstand> Eintragsstaende() const = 0;
    virtual void Password(const QByteArray& password) = 0;
    virtual ZipFehler AddFiles(const AddJob& job) = 0;
    virtual ZipFehler DeleteEntries(const QList<QByteArray>& FSpecArgs) = 0;
    virtual ZipFehler ExtractFiles(const QByteArray& RootDir, const QByteArray& ExtrBaseDir) = 0;
    // Reads the named entries of the archive and checks them (ExtrTest) without writing
    // anything; a damaged entry answers its message.
    virtual ZipFehler TestFiles(const QList<QByteArray>& FSpecArgs) = 0;
    // Stops the running library operation at its next callback.
    virtual void CancelRequested() = 0;
    // While set, a library stays loaded after the operation that needed it, so that a run
    // over many folders loads each library once; cleared, both are unloaded.
    virtual void BibliothekenHalten(bool halten) { Q_UNUSED(halten); }
};

// The run window as the driver sees it: labels, bars, the message pump and its two dialogs.
class RunView {
public:
    virtual ~RunView() = default;
    virtual void lbDescrib(const QByteArray& text) = 0;
    // Shows a path; the window shortens it to its width.
    virtual void lbActions(const QByteArray& path) = 0;
    virtual void pbArchiveDir(int position) = 0;
    virtual void pbArchiveEntire(int maximum, int position) = 0;
    virtual void nachrichten_verarbeiten() = 0;
    // TfrmPassReq: the typed password, or nothing when it was cancelled.
    virtual std::optional<QByteArray> passwort_anfragen() = 0;
    // The application's general error report, for a failure that stops the run.
    virtual void fehlerbericht(const QByteArray& message) = 0;
    // Posts a close request to the window; it closes once the run has returned.
    virtual void schliessen() = 0;
    // A folder's zip operation has ended; gesichert tells whether it succeeded. The window
    // shows nothing for it; without a display it is a progress line.
    virtual void ordner_gesichert(const QByteArray& path, bool gesichert) {
        Q_UNUSED(path);
        Q_UNUSED(gesichert);
    }
};

} // namespace qib
