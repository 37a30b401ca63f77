// Drives the two zip libraries through their C interface only, as the zip component does:
// zero-filled records, texts owned by the caller, a callback that records every report and
// answers questions.
#pragma once

#include "ZipRecords.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qib::ziplibtest {

namespace fs = std::filesystem;

// A folder of its own below the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

private:
    fs::path path_;
};

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
void setModTime(const std::string& path, int64_t unixTime);
int64_t modTime(const std::string& path);
// Text that compresses like real text, deterministic for a seed.
std::string sampleText(size_t size, unsigned seed);
std::string randomBytes(size_t size, unsigned seed);

struct CallbackCall {
    int action = 0;
    int32_t error = 0;
    uint32_t size = 0;
    std::string text;
    bool isZipAction = false;
};

class CallbackLog {
public:
    std::vector<CallbackCall> calls;
    // Called for every report after it is logged; may write an answer into the record and
    // return true to stop the operation.
    std::function<bool(CallbackRecord&)> answer;

    std::vector<CallbackCall> withAction(int action) const;
    // The error codes (low byte) of all messages.
    std::vector<int> messageCodes() const;
    bool hasMessage(int code) const;
    std::string dump() const;
};

int32_t recordingCallback(CallbackRecord* record);

struct AddOptions {
    int level = 6;
    bool update = false;
    bool freshen = false;
    bool hidden = true;
    bool recurse = false;
    bool dirNames = true;
    bool dirEntries = true;
    bool encrypt = false;
    bool aes = false; // with encrypt: AES-256 rather than the classic method
    bool move = false;
    std::string password;
    std::string storeSuffixes;
    std::string rootDir;
    std::vector<std::string> excludes;
};

int32_t zipAdd(const std::string& archive, const std::vector<std::string>& specs,
               const AddOptions& options, CallbackLog& log);
int32_t zipDelete(const std::string& archive, const std::vector<std::string>& names,
                  CallbackLog& log);

struct ExtractOptions {
    bool dirNames = true;
    bool overwrite = false;
    bool update = false;
    bool freshen = false;
    bool test = false;
    std::string password;
    int passwordRequests = 0;
    std::vector<std::string> specs;
};

int32_t unzExtract(const std::string& archive, const std::string& baseDir,
                   const ExtractOptions& options, CallbackLog& log);

// Runs a shell command; returns its exit status and, if wanted, its output.
int runCommand(const std::string& command, std::string* output = nullptr);
bool haveTool(const std::string& name);
std::string shellQuoted(const std::string& path);

// Whether a name below root (a temporary file left behind, say) contains the text.
bool namesBelowContain(const fs::path& root, const std::string& text);

// Every regular file below root as relative path -> content.
std::vector<std::pair<std::string, std::string>> treeContents(const std::string& root);

} // namespace qib::ziplibtest
