#include "unz/ExtractOperation.h"

#include "format/ArchiveNames.h"
#include "format/FileIo.h"
#include "format/RecordText.h"
#include "format/RollbackJournal.h"
#include "format/Wildcard.h"
#include "format/ZipFormat.h"
#include "unz/FileJobs.h"
#include "unz/OutputTree.h"
#include "unz/PasswordSource.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>

namespace qib::ziplib {

namespace {

std::string slashed(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The method inside an AES entry's encryption is named as it is.
std::string methodName(uint16_t method, uint16_t flags) {
    if (method == kMethodAes || (flags & kFlagStrongEncryption) != 0)
        return "AES/starke Verschlüsselung";
    switch (method) {
    case 9:
        return "Deflate64";
    case 12:
        return "BZIP2";
    case 14:
        return "LZMA";
    case 93:
        return "Zstandard";
    case 95:
        return "XZ";
    default:
        return "Methode " + std::to_string(method);
    }
}

// Files queued beyond the one being reported: enough to keep the workers busy while the
// caller handles reports, few enough that few temporary files wait for their names.
constexpr size_t kQueueAhead = 32;

unsigned workerCount() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

class ExtractOperation {
public:
    ExtractOperation(const UnzipCommand& command, Reporter& reporter)
        : command_(command), reporter_(reporter), archivePath_(text(command.ZipFileName)),
          test_(command.ExtrTest != 0), dirNames_(command.ExtrDirNames != 0),
          overwrite_(command.ExtrOverWrite != 0), update_(command.ExtrUpdate != 0),
          freshen_(command.ExtrFreshen != 0 && !update_), umask_(currentUmask()),
          passwords_(command.Password, command.PasswordReqCount) {}

    int32_t run();

private:
    bool openArchive();
    bool selected(const ZipEntry& entry) const;
    // Decides on the calling thread what becomes of one entry and queues it.
    void prepareEntry(size_t index);
    // false: the entry is not to be extracted (a refusal is queued or reported).
    bool mayWrite(std::unique_ptr<FileJob>& job);
    // Asks whether an existing file is replaced; false when not (reported) or stopped.
    bool overwriteAnswered(const FileJob& job);
    void makeFolder(size_t index, const std::vector<std::string>& components);
    void refuse(std::unique_ptr<FileJob> job, QibSkipType type, QibError code, int sysError,
                std::string why);
    void skip(const ZipEntry& entry, QibSkipType type, QibError code, int sysError,
              const std::string& why);
    // Reports the oldest queued job and, when it is complete, names its file.
    void reportNext();
    void finishJob(FileJob& job);
    // Reports every queued job, so that a question may follow in order; false when stopped.
    bool settle();
    // Whether a queued file is to take the name of the entry or of one of its folders.
    bool clashesWithQueued(const std::vector<std::string>& path) const;
    std::shared_ptr<const Fd> folderFor(const std::vector<std::string>& components, size_t count);
    mode_t fileMode(const ZipEntry& entry) const;
    mode_t folderMode(const ZipEntry& entry) const;

    const UnzipCommand& command_;
    Reporter& reporter_;
    std::string archivePath_;
    bool test_, dirNames_, overwrite_, update_, freshen_;
    mode_t umask_;
    PasswordSource passwords_;
    Fd archive_;
    ZipDirectory directory_;
    std::vector<EntryExtent> extents_;
    OutputTree tree_;
    int32_t done_ = 0;
    // Folders of folder entries: their time and stored mode are set once their files are in.
    struct MadeFolder {
        std::vector<std::string> components;
        int64_t time;
        mode_t mode; // 0: none stored, the folder keeps the mode it was made with
    };
    std::vector<MadeFolder> madeFolders_;
    std::string lastFolderPath_;
    std::shared_ptr<const Fd> lastFolder_;
    std::unordered_map<std::string, size_t> queuedNames_; // path of a queued file -> jobs
    std::unique_ptr<FileJobRunner> runner_; // last: its threads end before what they use goes
};

void ExtractOperation::skip(const ZipEntry& entry, QibSkipType type, QibError code, int sysError,
                            const std::string& why) {
    if (code != QIB_ERR_NONE)
        reporter_.message(code, sysError, why + entry.name);
    reporter_.skipped(entry.name, type, code);
}

void ExtractOperation::refuse(std::unique_ptr<FileJob> job, QibSkipType type, QibError code,
                              int sysError, std::string why) {
    job->refusal = Refusal{type, code, sysError, std::move(why)};
    job->folder.reset();
    // A refused file takes no name, so it holds no place among the queued names (an entry
    // refused after its name was chosen, such as one too short for its encryption header,
    // would otherwise be taken out of them without ever having been put in).
    job->path.clear();
    runner_->submit(std::move(job));
}

bool ExtractOperation::openArchive() {
    if (!recoverArchive(archivePath_, reporter_))
        return false;
    archive_.reset(::open(archivePath_.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!archive_ || ::fstat(archive_.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        reporter_.message(QIB_ERR_OPEN_ARCHIVE, errno,
                          "Archivdatei kann nicht geöffnet werden: " + archivePath_);
        return false;
    }
    switch (readZipDirectory(archive_.get(), static_cast<uint64_t>(st.st_size), directory_)) {
    case DirectoryStatus::Ok:
        break;
    case DirectoryStatus::ReadError:
        reporter_.message(QIB_ERR_OPEN_ARCHIVE, errno,
                          "Archivdatei kann nicht gelesen werden: " + archivePath_);
        return false;
    case DirectoryStatus::MultiPart:
        reporter_.message(QIB_ERR_UNSUPPORTED, 0,
                          "Mehrteilige Archive werden nicht unterstützt: " + archivePath_);
        return false;
    case DirectoryStatus::NotZip:
    case DirectoryStatus::Damaged:
        reporter_.message(QIB_ERR_FORMAT, 0,
                          "Keine gültige ZIP-Datei oder Archiv beschädigt: " + archivePath_);
        return false;
    }
    // Entries sharing their data are the zip-bomb construction: the whole archive is refused.
    if (readEntryExtents(archive_.get(), directory_, extents_) == ExtentStatus::Overlap) {
        reporter_.message(QIB_ERR_OVERLAP, 0,
                          "Einträge überlappen sich, Archiv abgewiesen: " + archivePath_);
        return false;
    }
    return true;
}

bool ExtractOperation::selected(const ZipEntry& entry) const {
    if (command_.SpecCount <= 0 || command_.Specs == nullptr)
        return true;
    const std::string name = slashed(entry.name);
    for (int i = 0; i < command_.SpecCount; ++i) {
        const std::string spec = slashed(text(command_.Specs[i].FileSpec));
        if (!spec.empty() && (spec == name || wildcardMatch(spec, name)))
            return true;
    }
    return false;
}

mode_t ExtractOperation::fileMode(const ZipEntry& entry) const {
    const mode_t stored = static_cast<mode_t>(entry.externalAttributes >> 16) & 0777;
    const mode_t mode = entry.host() == kHostUnix && stored != 0 ? stored : 0666;
    return mode & ~umask_;
}

mode_t ExtractOperation::folderMode(const ZipEntry& entry) const {
    const mode_t stored = static_cast<mode_t>(entry.externalAttributes >> 16) & 0777;
    return entry.host() == kHostUnix && stored != 0 ? stored & ~umask_ : 0;
}

bool ExtractOperation::clashesWithQueued(const std::vector<std::string>& path) const {
    if (queuedNames_.empty())
        return false;
    for (size_t count = 1; count <= path.size(); ++count)
        if (queuedNames_.count(joined(path, count)) != 0)
            return true;
    return false;
}

std::shared_ptr<const Fd> ExtractOperation::folderFor(const std::vector<std::string>& components,
                                                      size_t count) {
    // Consecutive entries mostly share their folder; the open folder stays valid even when
    // its name changes on disk, so it is kept rather than opened again for every file.
    std::string path = joined(components, count);
    if (lastFolder_ && path == lastFolderPath_)
        return lastFolder_;
    Fd folder = tree_.folder(components, count);
    if (!folder)
        return nullptr;
    lastFolderPath_ = std::move(path);
    lastFolder_ = std::make_shared<const Fd>(std::move(folder));
    return lastFolder_;
}

bool ExtractOperation::mayWrite(std::unique_ptr<FileJob>& job) {
    const ZipEntry& entry = *job->entry;
    struct stat existing {};
    if (::fstatat(job->folder->get(), job->leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!freshen_)
            return true;
        refuse(std::move(job), QIB_SKIP_NOT_PRESENT, QIB_ERR_NONE, 0, {});
        return false;
    }
    if (S_ISDIR(existing.st_mode)) {
        refuse(std::move(job), QIB_SKIP_WRITE, QIB_ERR_CREATE, EISDIR, "Ein Ordner steht im Weg: ");
        return false;
    }
    const bool archivedNewer =
        entry.modTime ? *entry.modTime > existing.st_mtime
                      : entry.dosTime.packed() > toDosDateTime(existing.st_mtime).packed();
    job->question = OverwriteQuestion{archivedNewer};
    if (overwrite_ || ((update_ || freshen_) && archivedNewer))
        return true; // most likely replaced: the file is made meanwhile, the question waits its
                     // turn
    // Most likely kept: asked now, before any work is spent on it.
    if (!settle() || !overwriteAnswered(*job))
        return false;
    job->question.reset();
    return true;
}

bool ExtractOperation::overwriteAnswered(const FileJob& job) {
    const ZipEntry& entry = *job.entry;
    const bool archivedNewer = job.question->archivedNewer;
    const bool proposed = overwrite_ || ((update_ || freshen_) && archivedNewer);
    const int32_t question =
        (archivedNewer ? 1 << 16 : 0) | static_cast<int32_t>(job.index & 0xFFFF);
    if (reporter_.ask(QIB_ACTION_OVERWRITE, question, proposed ? 1 : 0, entry.name))
        return false;
    if ((reporter_.answer().Size & 0xFF) != 0)
        return true;
    skip(entry, (update_ || freshen_) && !archivedNewer ? QIB_SKIP_NOT_NEWER : QIB_SKIP_EXISTS,
         QIB_ERR_NONE, 0, {});
    return false;
}

void ExtractOperation::makeFolder(size_t index, const std::vector<std::string>& components) {
    if (test_ || !dirNames_)
        return;
    if (clashesWithQueued(components) && !settle())
        return;
    if (!tree_.folder(components, components.size())) {
        const int error = errno;
        auto job = std::make_unique<FileJob>();
        job->index = index;
        job->entry = &directory_.entries[index];
        refuse(std::move(job), QIB_SKIP_WRITE, QIB_ERR_CREATE, error,
               "Ordner kann nicht angelegt werden: ");
        return;
    }
    const ZipEntry& entry = directory_.entries[index];
    madeFolders_.push_back({components, entry.modificationTime(), folderMode(entry)});
}

void ExtractOperation::prepareEntry(size_t index) {
    auto job = std::make_unique<FileJob>();
    job->index = index;
    job->entry = &directory_.entries[index];
    job->extent = &extents_[index];
    const ZipEntry& entry = *job->entry;
    if (!job->extent->valid)
        return refuse(std::move(job), QIB_SKIP_DAMAGED, QIB_ERR_FORMAT, 0, "Eintrag beschädigt: ");
    const auto components = safeComponents(
        extractionName(entry.name, (entry.flags & kFlagUtf8) != 0, entry.backslashIsSeparator()),
        entry.backslashIsSeparator());
    if (!components)
        return refuse(std::move(job), QIB_SKIP_UNSAFE, QIB_ERR_UNSAFE_NAME, 0,
                      "Unsicherer Name abgewiesen: ");
    if (entry.isDirectory())
        return makeFolder(index, *components);
    if (entry.isSymlink())
        return refuse(std::move(job), QIB_SKIP_SYMLINK, QIB_ERR_SYMLINK, 0,
                      "Symbolische Verknüpfung nicht angelegt: ");
    // An AES entry holds its compression method in its AES field; without a valid field (or
    // unencrypted) it cannot be read.
    const std::optional<EncryptionFrame> frame =
        entry.isEncrypted() ? encryptionFrame(entry) : std::nullopt;
    const uint16_t method = frame && frame->aes ? frame->aes->method : entry.method;
    if ((method != kMethodStored && method != kMethodDeflated) ||
        (entry.flags & kFlagStrongEncryption) != 0)
        return refuse(std::move(job), QIB_SKIP_UNSUPPORTED, QIB_ERR_UNSUPPORTED, 0,
                      "Nicht unterstütztes Verfahren (" + methodName(method, entry.flags) + "): ");

    job->leaf = components->back();
    job->mode = fileMode(entry);
    if (!test_) {
        const std::vector<std::string> onDisk =
            dirNames_ ? *components : std::vector<std::string>{job->leaf};
        // A queued file not yet named could change what is found on disk for this one.
        if (clashesWithQueued(onDisk) && !settle())
            return;
        job->folder = folderFor(onDisk, onDisk.size() - 1);
        if (!job->folder)
            return refuse(std::move(job), QIB_SKIP_WRITE, QIB_ERR_CREATE, errno,
                          "Ordner kann nicht angelegt werden für: ");
        if (!mayWrite(job))
            return;
        job->path = joined(onDisk, onDisk.size());
    }

    if (frame) {
        std::vector<uint8_t> header(frame->header);
        const EntryExtent& extent = *job->extent;
        if (extent.dataEnd - extent.dataOffset < frame->header + frame->trailer ||
            !readAt(archive_.get(), header.data(), header.size(), extent.dataOffset))
            return refuse(std::move(job), QIB_SKIP_DAMAGED, QIB_ERR_FORMAT, 0,
                          "Eintrag beschädigt: ");
        job->cipher = passwords_.knownCipherFor(entry, *frame, header.data());
        if (!job->cipher) {
            // The caller is asked: everything before is reported first, and a waiting
            // overwrite question is asked before the password, as it always was.
            if (!settle() || (job->question && !overwriteAnswered(*job)))
                return;
            job->question.reset();
            job->cipher = passwords_.cipherFor(entry, *frame, header.data(), reporter_);
        }
        if (!job->cipher) {
            if (!reporter_.stopRequested())
                skip(entry, QIB_SKIP_PASSWORD, QIB_ERR_PASSWORD, 0,
                     "Falsches oder kein Passwort für: ");
            return;
        }
    }

    if (!job->path.empty())
        ++queuedNames_[job->path];
    runner_->submit(std::move(job));
    while (runner_->queued() > kQueueAhead && !reporter_.stopRequested())
        reportNext();
}

void ExtractOperation::reportNext() {
    const FileJob& next = runner_->front();
    // Not kept (reported) or stopped: the job is dropped with its temporary file.
    const bool dropped =
        !next.refusal && ((next.question && !overwriteAnswered(next)) ||
                          reporter_.fileStart(next.entry->name, next.entry->uncompressedSize));
    if (dropped)
        runner_->cancelFront();
    std::unique_ptr<FileJob> job =
        runner_->next([this](uint64_t bytes) { return reporter_.bytesDone(bytes); });
    if (!job->path.empty()) {
        const auto queued = queuedNames_.find(job->path);
        if (--queued->second == 0)
            queuedNames_.erase(queued);
    }
    if (job->refusal) {
        const Refusal& r = *job->refusal;
        skip(*job->entry, r.type, r.code, r.sysError, r.why);
        return;
    }
    if (!dropped && !reporter_.stopRequested())
        finishJob(*job);
}

void ExtractOperation::finishJob(FileJob& job) {
    const ZipEntry& entry = *job.entry;
    if (!job.opened)
        return skip(entry, QIB_SKIP_WRITE, QIB_ERR_CREATE, job.error,
                    "Datei kann nicht angelegt werden: ");
    switch (job.result.status) {
    case DecodeStatus::Ok:
        break;
    case DecodeStatus::Stopped:
        return;
    case DecodeStatus::WriteFailed:
        return skip(entry, QIB_SKIP_WRITE, QIB_ERR_WRITE, job.error, "Fehler beim Schreiben von ");
    case DecodeStatus::ReadError:
        return skip(entry, QIB_SKIP_DAMAGED, QIB_ERR_OPEN_ARCHIVE, job.error,
                    "Fehler beim Lesen von ");
    case DecodeStatus::Damaged:
        return skip(entry, QIB_SKIP_DAMAGED, QIB_ERR_FORMAT, 0, "Eintrag beschädigt: ");
    case DecodeStatus::AuthFailed:
        return skip(
            entry, QIB_SKIP_DAMAGED, QIB_ERR_CRC, 0,
            "Prüfcode der Verschlüsselung stimmt nicht, Eintrag verändert oder beschädigt: ");
    case DecodeStatus::CrcMismatch: {
        reporter_.message(QIB_ERR_CRC, 0, "CRC-Fehler: " + entry.name);
        if (reporter_.ask(QIB_ACTION_CRC_ERROR, static_cast<int32_t>(job.result.crc), entry.crc,
                          entry.name))
            return;
        // The damaged data replace nothing unless the caller wants them.
        if (test_ || reporter_.answer().ErrorCode != 1) {
            reporter_.skipped(entry.name, QIB_SKIP_DAMAGED, QIB_ERR_CRC);
            return;
        }
        break;
    }
    }
    if (job.writer && (job.finishError >= 0 || !job.writer->commit())) {
        const int error = job.finishError >= 0 ? job.finishError : errno;
        return skip(entry, QIB_SKIP_WRITE, QIB_ERR_WRITE, error, "Fehler beim Schreiben von ");
    }
    ++done_;
}

bool ExtractOperation::settle() {
    while (runner_->queued() > 0 && !reporter_.stopRequested())
        reportNext();
    if (!reporter_.stopRequested())
        return true;
    runner_->cancelAll();
    queuedNames_.clear();
    return false;
}

int32_t ExtractOperation::run() {
    if (!openArchive())
        return 0;
    std::vector<size_t> chosen;
    uint64_t files = 0, bytes = 0;
    for (size_t i = 0; i < directory_.entries.size(); ++i) {
        const ZipEntry& entry = directory_.entries[i];
        if (!selected(entry))
            continue;
        chosen.push_back(i);
        if (!entry.isDirectory()) {
            ++files;
            bytes += entry.uncompressedSize;
        }
    }
    if (!test_ && !tree_.open(text(command_.ExtrBaseDir))) {
        reporter_.message(QIB_ERR_CREATE, errno,
                          "Zielordner kann nicht angelegt werden: " + text(command_.ExtrBaseDir));
        return 0;
    }
    runner_ = std::make_unique<FileJobRunner>(archive_.get(), workerCount());
    if (!reporter_.totalFiles(files) && !reporter_.totalBytes(bytes))
        for (size_t index : chosen) {
            if (reporter_.stopRequested())
                break;
            prepareEntry(index);
        }
    settle();
    runner_.reset();
    lastFolder_.reset();
    // Folder times and modes last: writing the files into them changed the times, and a
    // folder closed to its owner's writing would have kept its files out.
    std::sort(madeFolders_.begin(), madeFolders_.end(), [](const auto& a, const auto& b) {
        return a.components.size() > b.components.size();
    });
    for (const MadeFolder& made : madeFolders_)
        if (Fd folder = tree_.folder(made.components, made.components.size(), false)) {
            if (made.mode != 0)
                ::fchmod(folder.get(), made.mode);
            setFolderTime(folder.get(), made.time);
        }
    if (reporter_.stopRequested())
        reporter_.message(QIB_ERR_ABORTED, 0, "Vorgang abgebrochen: " + archivePath_);
    reporter_.batchEnd();
    return done_;
}

} // namespace

int32_t extractFiles(const UnzipCommand& command, Reporter& reporter) {
    return ExtractOperation(command, reporter).run();
}

} // namespace qib::ziplib
