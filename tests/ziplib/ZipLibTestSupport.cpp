/*
 * Supplies the shared helpers the zip library tests use: private temporary folders, whole-file
 * reads and writes, seeded sample data, and shell access to peer tools. zipAdd, zipDelete and
 * unzExtract turn option structs into zero-filled command records. They point the records' texts
 * into the caller's strings and install recordingCallback with the CallbackLog as Caller, so every
 * report the library sends during QibZipExec or QibUnzExec is appended to that log. The strings
 * behind those pointers must stay alive until the Exec call returns, which holds because the
 * records are locals of the same function.
 */
#include "ZipLibTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>

namespace qib::ziplibtest {

TempFolder::TempFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so the buffer must be writable and end in
    // exactly that pattern; pattern.data() gives the writable buffer.
    std::string pattern = (fs::temp_directory_path() / "qibziplib-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is simply left.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const std::string& content) {
    // Parent folders are created first, so callers can write "src/small0.txt" below a fresh
    // TempFolder without creating src themselves.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void setModTime(const std::string& path, int64_t unixTime) {
    // The first entry sets the access time and the second the modification time; both get the same
    // whole second.
    const struct timespec times[2] = {{static_cast<time_t>(unixTime), 0},
                                      {static_cast<time_t>(unixTime), 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

int64_t modTime(const std::string& path) {
    // Zero-initialised so that a failed stat returns 0 rather than stack garbage.
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtime;
}

std::string sampleText(size_t size, unsigned seed) {
    static const char* words[] = {
        "Datei",    "Sicherung", "Ordner", "archive", "backup", "Brief",
        "Rechnung", "int",       "return", "void",    "const",  "std::string",
        "\n",       "{",         "}",      "=",       ";"};
    std::mt19937 rng(seed);
    std::string out;
    // The loop stops once the size is reached, and the last word it adds is at most "std::string"
    // plus a space, 12 bytes. So the text overshoots by at most 11, and the extra 16 bytes of
    // reserve avoid a reallocation.
    out.reserve(size + 16);
    while (out.size() < size) {
        // mt19937 is fully specified by the standard, so the same seed yields the same word
        // sequence everywhere.
        out += words[rng() % (sizeof words / sizeof *words)];
        out += ' ';
    }
    // Cuts the text to exactly size bytes, possibly mid-word. For example, size 5 with "Datei"
    // drawn first gives "Datei " and then "Datei".
    out.resize(size);
    return out;
}

std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(rng());
    return out;
}

std::vector<CallbackCall> CallbackLog::withAction(int action) const {
    std::vector<CallbackCall> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [&](const CallbackCall& c) { return c.action == action; });
    return out;
}

std::vector<int> CallbackLog::messageCodes() const {
    std::vector<int> codes;
    for (const CallbackCall& c : withAction(QIB_ACTION_MESSAGE))
        codes.push_back(c.error & 0xFF);
    return codes;
}

bool CallbackLog::hasMessage(int code) const {
    const auto codes = messageCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string CallbackLog::dump() const {
    std::ostringstream s;
    for (const CallbackCall& c : calls)
        if (c.action != QIB_ACTION_TICK && c.action != QIB_ACTION_BYTES_DONE)
            s << c.action << " err=" << c.error << " size=" << c.size << " " << c.text << "\n";
    return s.str();
}

int32_t recordingCallback(CallbackRecord* record) {
    auto* log = static_cast<CallbackLog*>(record->Caller);
    CallbackCall call;
    call.action = record->ActionCode;
    call.error = record->ErrorCode;
    call.size = record->Size;
    // strnlen is bounded by the Text array, so a text filling the whole array without a
    // terminating zero still ends at the array's end.
    call.text = std::string(record->Text, strnlen(record->Text, sizeof record->Text));
    call.isZipAction = record->IsZipAction != 0;
    log->calls.push_back(call);
    // The library gets -1 when answer exists and returns true, and 0 otherwise, including when no
    // answer is set.
    return log->answer && log->answer(*record) ? -1 : 0;
}

namespace {
// An empty option reaches the library as a null pointer rather than an empty text.
const char* textOrNull(const std::string& s) {
    return s.empty() ? nullptr : s.c_str();
}
} // namespace

int32_t zipAdd(const std::string& archive, const std::vector<std::string>& specs,
               const AddOptions& options, CallbackLog& log) {
    std::vector<ZipSpecItem> items(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        // Each item is zeroed so that every field not set below reads as 0 or null.
        std::memset(&items[i], 0, sizeof items[i]);
        items[i].FileSpec = specs[i].c_str();
        items[i].Password = textOrNull(options.password);
        items[i].Encrypt = options.encrypt ? -1 : 0;
        items[i].RecurseDirs = options.recurse ? 0xFFFF : 0;
        items[i].RootDir = textOrNull(options.rootDir);
    }
    std::vector<const char*> excludes;
    for (const std::string& e : options.excludes)
        excludes.push_back(e.c_str());
    ZipCommand command;
    std::memset(&command, 0, sizeof command);
    command.Caller = &log;
    command.Version = QIB_ZIPLIB_VERSION;
    command.Callback = recordingCallback;
    command.Password = textOrNull(options.password);
    command.StoreSuffixes = textOrNull(options.storeSuffixes);
    command.AddEncrypt = options.encrypt ? -1 : 0;
    command.AddHiddenFiles = options.hidden ? -1 : 0;
    // The option's sense is inverted here: dirEntries true gives NoDirEntries 0. NoDirNames below
    // works the same way.
    command.NoDirEntries = options.dirEntries ? 0 : -1;
    command.AlwaysTrue = -1;
    command.CompLevel = options.level;
    command.EncryptMethod = options.aes ? QIB_ENCRYPT_AES256 : QIB_ENCRYPT_CLASSIC;
    command.NoDirNames = options.dirNames ? 0 : -1;
    command.RecurseDirs = options.recurse ? 0xFFFF : 0;
    command.AddMove = options.move ? -1 : 0;
    command.AddUpdate = options.update ? -1 : 0;
    command.AddFreshen = options.freshen ? -1 : 0;
    command.SpecCount = static_cast<int32_t>(items.size());
    command.ZipFileName = archive.c_str();
    command.Specs = items.data();
    command.ExcludeCount = static_cast<int32_t>(excludes.size());
    // An empty exclude list is passed as null with count 0, rather than as the data pointer of an
    // empty vector.
    command.Excludes = excludes.empty() ? nullptr : excludes.data();
    command.Check = QIB_RECORD_CHECK;
    return QibZipExec(&command);
}

// Only names and the delete flag are set; there is no Version or Password, so those fields stay
// zero.
int32_t zipDelete(const std::string& archive, const std::vector<std::string>& names,
                  CallbackLog& log) {
    std::vector<ZipSpecItem> items(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        std::memset(&items[i], 0, sizeof items[i]);
        items[i].FileSpec = names[i].c_str();
    }
    ZipCommand command;
    std::memset(&command, 0, sizeof command);
    command.Caller = &log;
    command.Callback = recordingCallback;
    command.AlwaysTrue = -1;
    command.DeleteMode = -1;
    command.SpecCount = static_cast<int32_t>(items.size());
    command.ZipFileName = archive.c_str();
    command.Specs = items.data();
    command.Check = QIB_RECORD_CHECK;
    return QibZipExec(&command);
}

int32_t unzExtract(const std::string& archive, const std::string& baseDir,
                   const ExtractOptions& options, CallbackLog& log) {
    std::vector<UnzipSpecItem> items(options.specs.size());
    for (size_t i = 0; i < items.size(); ++i) {
        std::memset(&items[i], 0, sizeof items[i]);
        items[i].FileSpec = options.specs[i].c_str();
    }
    UnzipCommand command;
    std::memset(&command, 0, sizeof command);
    command.Caller = &log;
    command.Version = QIB_ZIPLIB_VERSION;
    command.Callback = recordingCallback;
    // Unlike zipAdd, the password is passed as c_str() even when empty, so the library receives ""
    // rather than null.
    command.Password = options.password.c_str();
    command.ExtrTest = options.test ? -1 : 0;
    command.AlwaysTrue = -1;
    command.ExtrUpdate = options.update ? -1 : 0;
    command.ExtrFreshen = options.freshen ? -1 : 0;
    command.ExtrDirNames = options.dirNames ? -1 : 0;
    command.ExtrOverWrite = options.overwrite ? -1 : 0;
    command.SpecCount = static_cast<int32_t>(items.size());
    command.ZipFileName = archive.c_str();
    command.Specs = items.empty() ? nullptr : items.data();
    command.PasswordReqCount = options.passwordRequests;
    // An empty baseDir becomes null, which is how the Zip64 tests call this in test mode.
    command.ExtrBaseDir = textOrNull(baseDir);
    command.Check = QIB_RECORD_CHECK;
    return QibUnzExec(&command);
}

int runCommand(const std::string& command, std::string* output) {
    // The faults a test injects with the preloaded fault shim are meant for the libraries, not
    // for the shell and the peers it starts (in a sanitizer build they could not even load it).
    ::unsetenv("LD_PRELOAD");
    // stderr is merged into the pipe so that a failing peer's diagnostics reach the test's output.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::array<char, 4096> buffer;
    std::string text;
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        text.append(buffer.data(), n);
    const int status = pclose(pipe);
    if (output != nullptr)
        *output = text;
    // Returns -1 when the child ended by a signal; -1 is also what a failed popen returns.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveTool(const std::string& name) {
    // The name is inserted unquoted; command -v exits 0 only when the shell finds the tool.
    return runCommand("command -v " + name + " >/dev/null") == 0;
}

std::string shellQuoted(const std::string& path) {
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool namesBelowContain(const fs::path& root, const std::string& text) {
    // A missing root gives false, so callers can check a folder that the extraction never created.
    if (!fs::exists(root))
        return false;
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (item.path().filename().string().find(text) != std::string::npos)
            return true;
    return false;
}

std::vector<std::pair<std::string, std::string>> treeContents(const std::string& root) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (item.is_regular_file())
            out.emplace_back(fs::relative(item.path(), root).string(),
                             readFile(item.path().string()));
    // Sorting removes the dependence on directory iteration order, so two trees with the same
    // files compare equal with ==.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace qib::ziplibtest
