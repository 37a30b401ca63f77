/*
 * Builds the command records that the zip and unzip libraries take from the component's current
 * settings. Each builder owns every text it points to, through its CommandTexts, and every array,
 * in vectors, so the command has to be handed to the library while its builder is still alive.
 * Yes/no options become -1 or 0 (0xFFFF in 16-bit fields), and fullPath turns RootDir into an
 * absolute path before it goes into each add item.
 */
#include "zip/ZipCommands.h"

#include "zip/TZipEngine.h"

#include <QDir>

namespace qib {
namespace {

// The libraries read true as -1, all bits set, and false as 0.
constexpr int32_t flag(bool value) {
    return value ? -1 : 0;
}
constexpr uint16_t flag16(bool value) {
    return value ? 0xFFFF : 0;
}

// The head both commands share: who calls, with which library version and callback.
template <typename Command> void fillHead(Command& c, TZipEngine& engine, int version) {
    // An unattended run gives the libraries no window to put dialogs over.
    c.OwnerWindow = engine.Unattended ? nullptr : engine.OwnerWindow;
    c.Caller = &engine;
    c.Version = version;
    c.Callback = &TZipEngine::ZipCallback;
    c.Trace = flag(engine.Trace);
    // Trace turns on Verbose too, so tracing always includes the verbose messages.
    c.Verbose = flag(engine.Verbose || engine.Trace);
    c.AlwaysTrue = flag(true);
    c.Check = QIB_RECORD_CHECK;
}

} // namespace

QByteArray fullPath(const QByteArray& path) {
    // A base directory in apostrophes (as the backup run writes it) tells the zip library to
    // store whole paths; the apostrophes stay around the expanded path.
    if (path.size() >= 2 && path.startsWith('\'') && path.endsWith('\''))
        return '\'' + fullPath(path.mid(1, path.size() - 2)) + '\'';
    if (path.isEmpty())
        return path;
    // Example with current directory /home/u: "a/./b/../c/" splits into home, u, a, ".", b, "..",
    // c and empty steps, which leaves home, u, a, c and gives "/home/u/a/c/".
    const QByteArray p = path.startsWith('/') ? path : QDir::currentPath().toUtf8() + '/' + path;
    QList<QByteArray> steps;
    for (const QByteArray& step : p.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        if (step == "..") {
            // A ".." at the root is dropped, so the path stays at "/".
            if (!steps.isEmpty())
                steps.removeLast();
            continue;
        }
        steps.append(step);
    }
    QByteArray result = '/' + steps.join('/');
    // With no steps left the result is just "/", never "//".
    if (p.endsWith('/') && !steps.isEmpty())
        result += '/';
    return result;
}

const char* CommandTexts::keep(const QByteArray& text) {
    // The copy lives in texts_, so the returned pointer stays usable for the builder's lifetime.
    texts_.push_back(text);
    return texts_.back().constData();
}

const char* CommandTexts::keepOrNull(const QByteArray& text) {
    return text.isEmpty() ? nullptr : keep(text);
}

ZipCommandBuilder::ZipCommandBuilder(TZipEngine& engine, int version, bool deleteMode) {
    const TAddOptions options = engine.AddOptions;
    ZipCommand& c = command_;
    fillHead(c, engine, version);
    // The zip library takes at most 81 characters of a password.
    c.Password = texts_.keepOrNull(engine.Password.left(81));
    c.StoreSuffixes = texts_.keepOrNull(engine.storeSuffixText());
    c.AddEncrypt = flag(options.testFlag(AddEncrypt));
    c.AddHiddenFiles = flag(options.testFlag(AddHiddenFiles));
    c.AddVolume = flag(options.testFlag(AddVolume));
    c.NoDirEntries = flag(!options.testFlag(AddSeparateDirs));
    c.AddFromDate = flag(options.testFlag(AddFromDate));
    c.CompLevel = engine.AddCompLevel;
    c.EncryptMethod =
        engine.EncryptMethod == TEncryptMethod::Aes256 ? QIB_ENCRYPT_AES256 : QIB_ENCRYPT_CLASSIC;
    c.NoDirNames = flag(!options.testFlag(AddDirNames));
    c.RecurseDirs = flag16(options.testFlag(AddRecurseDirs));
    c.NotSafe = flag(!options.testFlag(AddSafe));
    c.AddForceDOS = flag(options.testFlag(AddForceDOS));
    c.AddMove = flag(options.testFlag(AddMove));
    c.AddUpdate = flag(options.testFlag(AddUpdate));
    // When Update and Freshen are both set, only Update goes to the library.
    c.AddFreshen = flag(options.testFlag(AddFreshen) && !options.testFlag(AddUpdate));
    c.AddZipTime = flag(options.testFlag(AddZipTime));
    if (engine.AddFrom.isValid()) {
        const QByteArray from = engine.AddFrom.toString(QStringLiteral("MM dd yy")).toLatin1();
        // At most eight characters of "MM dd yy" are copied; the rest of the field keeps the zeros
        // of command_{}.
        std::copy_n(from.constData(), std::min<qsizetype>(from.size(), 8), c.AddFrom);
    }
    c.ZipFileName = texts_.keep(engine.ZipFileName());
    c.TempDir = texts_.keepOrNull(engine.TempDir);
    c.ArchiveComment = texts_.keepOrNull(engine.ArchiveComment());
    // These two fields take 1 for yes, not -1.
    c.AddArchiveOnly = options.testFlag(AddArchiveOnly) ? 1 : 0;
    c.AddResetArchive = options.testFlag(AddResetArchive) ? 1 : 0;
    c.AllowUndo = flag(engine.HowToDelete == htdAllowUndo);
    // Only cpOEM sends 2; cpAuto and every other code page send 0.
    c.CodePage = engine.CodePage == TCodePage::cpOEM ? 2 : 0;

    // The expanded root directory is stored once and shared by every add item.
    const char* rootDir = texts_.keepOrNull(fullPath(engine.RootDir));
    items_.reserve(size_t(engine.FSpecArgs.size()));
    for (const QByteArray& line : engine.FSpecArgs) {
        if (deleteMode) {
            // A delete spec carries only its name: no root directory, password or encryption.
            ZipSpecItem item{};
            item.FileSpec = texts_.keep(line);
            items_.push_back(item);
        } else {
            addItem(engine, line, rootDir);
        }
    }
    c.SpecCount = int32_t(items_.size());
    // Taken only after the loop, because each push_back may move items_ to new storage.
    c.Specs = items_.data();
    for (const QByteArray& exclude : engine.FSpecArgsExcl)
        excludes_.push_back(texts_.keep(exclude));
    c.ExcludeCount = int32_t(excludes_.size());
    c.Excludes = excludes_.empty() ? nullptr : excludes_.data();

    if (deleteMode) {
        // Delete mode clears the add-only flags set above, so AddOptions cannot change what a
        // deletion does.
        c.DeleteMode = flag(true);
        c.AddEncrypt = 0;
        c.NoDirNames = 0;
        c.NotSafe = 0;
        c.AddMove = 0;
        c.AddUpdate = 0;
        c.AddFreshen = 0;
        c.RecurseDirs = 0;
        c.Reserved78 = 0;
    }
}

// One line of FSpecArgs: a leading ">" adds with subfolders, "|" without; "spec<word" adds
// encrypted with that word as password; a line ending in "<" is passed as it is, unencrypted.
void ZipCommandBuilder::addItem(TZipEngine& engine, const QByteArray& line, const char* rootDir) {
    const TAddOptions options = engine.AddOptions;
    bool recurse = options.testFlag(AddRecurseDirs);
    QByteArray spec = line;
    // A leading marker overrides AddRecurseDirs for this one line only.
    if (spec.startsWith('>') || spec.startsWith('|')) {
        recurse = spec.startsWith('>');
        spec.remove(0, 1);
    }
    int32_t encrypt = flag(options.testFlag(AddEncrypt));
    QByteArray password = engine.Password;
    const qsizetype lt = spec.indexOf('<');
    if (lt >= 0) {
        password.clear();
        if (lt + 1 < spec.size()) {
            password = spec.mid(lt + 1);
            spec.truncate(lt);
            encrypt = 0xFFFF;
        } else {
            encrypt = 0;
        }
    }
    ZipSpecItem item{};
    item.FileSpec = texts_.keep(spec);
    item.Password = texts_.keepOrNull(password);
    item.Encrypt = encrypt;
    item.RecurseDirs = flag16(recurse);
    item.RootDir = rootDir;
    items_.push_back(item);
}

UnzipCommandBuilder::UnzipCommandBuilder(TZipEngine& engine, int version) {
    const TExtrOptions options = engine.ExtrOptions;
    UnzipCommand& c = command_;
    fillHead(c, engine, version);
    // The password is always passed as a text, even when it is empty.
    c.Password = texts_.keep(engine.Password);
    c.ExtrTest = flag(options.testFlag(ExtrTest));
    c.ExtrUpdate = flag(options.testFlag(ExtrUpdate));
    c.ExtrFreshen = flag(options.testFlag(ExtrFreshen) && !options.testFlag(ExtrUpdate));
    c.ExtrDirNames = flag(options.testFlag(ExtrDirNames));
    c.ExtrOverWrite = flag(options.testFlag(ExtrOverWrite));
    c.ZipFileName = texts_.keep(engine.ZipFileName());
    // No specifications, or "*.*" first, means every entry.
    const QList<QByteArray>& specs = engine.FSpecArgs;
    // Leaving items_ empty makes SpecCount 0 and Specs null.
    if (!specs.isEmpty() && specs.first() != "*.*") {
        for (const QByteArray& spec : specs) {
            UnzipSpecItem item{};
            item.FileSpec = texts_.keep(spec);
            items_.push_back(item);
        }
    }
    c.SpecCount = int32_t(items_.size());
    c.Specs = items_.empty() ? nullptr : items_.data();
    // The setter has already capped this count at 15.
    c.PasswordReqCount = int32_t(engine.PasswordReqCount());
    c.ExtrBaseDir = texts_.keepOrNull(engine.ExtrBaseDir);
}

} // namespace qib
