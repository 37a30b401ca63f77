#include "unz/ExtractOperation.h"

#include "format/ArchiveNames.h"
#include "format/FileIo.h"
#include "format/Wildcard.h"
#include "format/ZipFormat.h"
#include "unz/EntryDecoder.h"
#include "unz/OutputTree.h"
#include "unz/PasswordSource.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace qib::ziplib {

namespace {

std::string text(const char* s)
{
    return s == nullptr ? std::string{} : std::string(s);
}

std::string slashed(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::string methodName(const ZipEntry& entry)
{
    if (entry.method == 99 || (entry.flags & kFlagStrongEncryption) != 0)
        return "AES/starke Verschlüsselung";
    switch (entry.method) {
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
        return "Methode " + std::to_string(entry.method);
    }
}

class ExtractOperation {
public:
    ExtractOperation(const UnzipCommand& command, Reporter& reporter)
        : command_(command), reporter_(reporter), archivePath_(text(command.ZipFileName)),
          test_(command.ExtrTest != 0), dirNames_(command.ExtrDirNames != 0),
          overwrite_(command.ExtrOverWrite != 0), update_(command.ExtrUpdate != 0),
          freshen_(command.ExtrFreshen != 0 && !update_), umask_(currentUmask()),
          passwords_(command.Password, command.PasswordReqCount)
    {
    }

    int32_t run();

private:
    bool openArchive();
    bool selected(const ZipEntry& entry) const;
    // false: the entry is not to be extracted (reported).
    bool mayWrite(size_t index, int folderFd, const std::string& leaf);
    void extractEntry(size_t index);
    void makeFolder(size_t index, const std::vector<std::string>& components);
    bool skip(const ZipEntry& entry, QibSkipType type, QibError code, int sysError, const std::string& why);
    mode_t fileMode(const ZipEntry& entry) const;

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
    EntryDecoder decoder_;
    int32_t done_ = 0;
    std::vector<std::pair<std::vector<std::string>, int64_t>> folderTimes_;
};

bool ExtractOperation::skip(const ZipEntry& entry, QibSkipType type, QibError code, int sysError, const std::string& why)
{
    if (code != QIB_ERR_NONE)
        reporter_.message(code, sysError, why + entry.name);
    return reporter_.skipped(entry.name, type, code);
}

bool ExtractOperation::openArchive()
{
    archive_.reset(::open(archivePath_.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!archive_ || ::fstat(archive_.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        reporter_.message(QIB_ERR_OPEN_ARCHIVE, errno, "Archivdatei kann nicht geöffnet werden: " + archivePath_);
        return false;
    }
    switch (readZipDirectory(archive_.get(), static_cast<uint64_t>(st.st_size), directory_)) {
    case DirectoryStatus::Ok:
        break;
    case DirectoryStatus::ReadError:
        reporter_.message(QIB_ERR_OPEN_ARCHIVE, errno, "Archivdatei kann nicht gelesen werden: " + archivePath_);
        return false;
    case DirectoryStatus::MultiPart:
        reporter_.message(QIB_ERR_UNSUPPORTED, 0, "Mehrteilige Archive werden nicht unterstützt: " + archivePath_);
        return false;
    case DirectoryStatus::NotZip:
    case DirectoryStatus::Damaged:
        reporter_.message(QIB_ERR_FORMAT, 0, "Keine gültige ZIP-Datei oder Archiv beschädigt: " + archivePath_);
        return false;
    }
    // Entries sharing their data are the zip-bomb construction: the whole archive is refused.
    if (readEntryExtents(archive_.get(), directory_, extents_) == ExtentStatus::Overlap) {
        reporter_.message(QIB_ERR_OVERLAP, 0, "Einträge überlappen sich, Archiv abgewiesen: " + archivePath_);
        return false;
    }
    return true;
}

bool ExtractOperation::selected(const ZipEntry& entry) const
{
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

mode_t ExtractOperation::fileMode(const ZipEntry& entry) const
{
    const mode_t stored = static_cast<mode_t>(entry.externalAttributes >> 16) & 0777;
    const mode_t mode = entry.host() == kHostUnix && stored != 0 ? stored : 0666;
    return mode & ~umask_;
}

bool ExtractOperation::mayWrite(size_t index, int folderFd, const std::string& leaf)
{
    const ZipEntry& entry = directory_.entries[index];
    struct stat existing {};
    if (::fstatat(folderFd, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!freshen_)
            return true;
        skip(entry, QIB_SKIP_NOT_PRESENT, QIB_ERR_NONE, 0, {});
        return false;
    }
    if (S_ISDIR(existing.st_mode)) {
        skip(entry, QIB_SKIP_WRITE, QIB_ERR_CREATE, EISDIR, "Ein Ordner steht im Weg: ");
        return false;
    }
    const bool archivedNewer = entry.modTime ? *entry.modTime > existing.st_mtime
                                             : entry.dosTime.packed() > toDosDateTime(existing.st_mtime).packed();
    const bool proposed = overwrite_ || ((update_ || freshen_) && archivedNewer);
    const int32_t question = (archivedNewer ? 1 << 16 : 0) | static_cast<int32_t>(index & 0xFFFF);
    if (reporter_.ask(QIB_ACTION_OVERWRITE, question, proposed ? 1 : 0, entry.name))
        return false;
    if ((reporter_.answer().Size & 0xFF) != 0)
        return true;
    skip(entry, (update_ || freshen_) && !archivedNewer ? QIB_SKIP_NOT_NEWER : QIB_SKIP_EXISTS, QIB_ERR_NONE, 0, {});
    return false;
}

void ExtractOperation::makeFolder(size_t index, const std::vector<std::string>& components)
{
    if (test_ || !dirNames_)
        return;
    if (!tree_.folder(components, components.size())) {
        skip(directory_.entries[index], QIB_SKIP_WRITE, QIB_ERR_CREATE, errno, "Ordner kann nicht angelegt werden: ");
        return;
    }
    folderTimes_.emplace_back(components, directory_.entries[index].modificationTime());
}

void ExtractOperation::extractEntry(size_t index)
{
    const ZipEntry& entry = directory_.entries[index];
    const EntryExtent& extent = extents_[index];
    if (!extent.valid) {
        skip(entry, QIB_SKIP_DAMAGED, QIB_ERR_FORMAT, 0, "Eintrag beschädigt: ");
        return;
    }
    const auto components = safeComponents(
        extractionName(entry.name, (entry.flags & kFlagUtf8) != 0, entry.backslashIsSeparator()),
        entry.backslashIsSeparator());
    if (!components) {
        skip(entry, QIB_SKIP_UNSAFE, QIB_ERR_UNSAFE_NAME, 0, "Unsicherer Name abgewiesen: ");
        return;
    }
    if (entry.isDirectory()) {
        makeFolder(index, *components);
        return;
    }
    if (entry.isSymlink()) {
        skip(entry, QIB_SKIP_SYMLINK, QIB_ERR_SYMLINK, 0, "Symbolische Verknüpfung nicht angelegt: ");
        return;
    }
    if ((entry.method != kMethodStored && entry.method != kMethodDeflated) ||
        (entry.flags & kFlagStrongEncryption) != 0) {
        skip(entry, QIB_SKIP_UNSUPPORTED, QIB_ERR_UNSUPPORTED, 0,
             "Nicht unterstütztes Verfahren (" + methodName(entry) + "): ");
        return;
    }

    Fd folder;
    std::string leaf = components->back();
    if (!test_) {
        folder = tree_.folder(*components, dirNames_ ? components->size() - 1 : 0);
        if (!folder) {
            skip(entry, QIB_SKIP_WRITE, QIB_ERR_CREATE, errno, "Ordner kann nicht angelegt werden für: ");
            return;
        }
        if (!mayWrite(index, folder.get(), leaf))
            return;
    }

    std::optional<ZipCrypto> cipher;
    if (entry.isEncrypted()) {
        uint8_t header[ZipCrypto::kHeaderSize];
        if (extent.dataEnd - extent.dataOffset < sizeof header ||
            !readAt(archive_.get(), header, sizeof header, extent.dataOffset)) {
            skip(entry, QIB_SKIP_DAMAGED, QIB_ERR_FORMAT, 0, "Eintrag beschädigt: ");
            return;
        }
        cipher = passwords_.cipherFor(entry, header, reporter_);
        if (!cipher) {
            if (!reporter_.stopRequested())
                skip(entry, QIB_SKIP_PASSWORD, QIB_ERR_PASSWORD, 0, "Falsches oder kein Passwort für: ");
            return;
        }
    }

    if (reporter_.fileStart(entry.name, entry.uncompressedSize))
        return;
    std::optional<OutputFileWriter> writer;
    if (!test_) {
        writer.emplace(folder.get(), leaf);
        if (!writer->open()) {
            skip(entry, QIB_SKIP_WRITE, QIB_ERR_CREATE, errno, "Datei kann nicht angelegt werden: ");
            return;
        }
    }
    const DataSink sink = [&](const uint8_t* data, size_t size) { return !writer || writer->write(data, size); };
    const DecodeResult result = decoder_.decode(archive_.get(), entry, extent, std::move(cipher), sink, reporter_);
    switch (result.status) {
    case DecodeStatus::Ok:
        break;
    case DecodeStatus::Stopped:
        return;
    case DecodeStatus::WriteFailed:
        skip(entry, QIB_SKIP_WRITE, QIB_ERR_WRITE, errno, "Fehler beim Schreiben von ");
        return;
    case DecodeStatus::ReadError:
        skip(entry, QIB_SKIP_DAMAGED, QIB_ERR_OPEN_ARCHIVE, errno, "Fehler beim Lesen von ");
        return;
    case DecodeStatus::Damaged:
        skip(entry, QIB_SKIP_DAMAGED, QIB_ERR_FORMAT, 0, "Eintrag beschädigt: ");
        return;
    case DecodeStatus::CrcMismatch: {
        reporter_.message(QIB_ERR_CRC, 0, "CRC-Fehler: " + entry.name);
        if (reporter_.ask(QIB_ACTION_CRC_ERROR, static_cast<int32_t>(result.crc), entry.crc, entry.name))
            return;
        // The damaged data replace nothing unless the caller wants them.
        if (test_ || reporter_.answer().ErrorCode != 1) {
            reporter_.skipped(entry.name, QIB_SKIP_DAMAGED, QIB_ERR_CRC);
            return;
        }
        break;
    }
    }
    if (writer && !writer->commit(fileMode(entry), entry.modificationTime())) {
        skip(entry, QIB_SKIP_WRITE, QIB_ERR_WRITE, errno, "Fehler beim Schreiben von ");
        return;
    }
    ++done_;
}

int32_t ExtractOperation::run()
{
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
        reporter_.message(QIB_ERR_CREATE, errno, "Zielordner kann nicht angelegt werden: " + text(command_.ExtrBaseDir));
        return 0;
    }
    if (!reporter_.totalFiles(files) && !reporter_.totalBytes(bytes))
        for (size_t index : chosen) {
            if (reporter_.stopRequested())
                break;
            extractEntry(index);
        }
    // Folder times last: writing the files into them changed them.
    std::sort(folderTimes_.begin(), folderTimes_.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [components, time] : folderTimes_)
        if (Fd folder = tree_.folder(components, components.size(), false))
            setFolderTime(folder.get(), time);
    if (reporter_.stopRequested())
        reporter_.message(QIB_ERR_ABORTED, 0, "Vorgang abgebrochen: " + archivePath_);
    reporter_.batchEnd();
    return done_;
}

} // namespace

int32_t extractFiles(const UnzipCommand& command, Reporter& reporter)
{
    return ExtractOperation(command, reporter).run();
}

} // namespace qib::ziplib
