// A stand-in for libqibzip.so / libqibunz.so that does no zip work. It exports the same entry
// points, reports the version and replays the callbacks that the script file named by
// QIB_FAKEZIP_SCRIPT asks for, and writes what it received and every answer of the callback
// to the log file named by QIB_FAKEZIP_LOG. Script lines:
//   version N                      the version to report (default 180)
//   callback ACTION ERROR SIZE [TEXT]
//   after-stop callback ...        only once a callback has answered "stop"
//   throw                          throw a C++ exception out of the exec call
//   return N                       the exec result (default: number of callbacks)
// Built as libqibzip.so (FAKE_ZIP) and libqibunz.so (FAKE_UNZ); FAKE_NO_EXEC exports the
// exec entry point under another name.
#include "ZipRecords.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> scriptLines() {
    std::vector<std::string> lines;
    const char* path = std::getenv("QIB_FAKEZIP_SCRIPT");
    if (!path)
        return lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// Opened for each write, so that nothing of the fake outlives its unloading.
std::ofstream log() {
    const char* path = std::getenv("QIB_FAKEZIP_LOG");
    return std::ofstream(path ? path : "/dev/null", std::ios::app);
}

std::string text(const char* t) {
    return t ? std::string("\"") + t + '"' : "null";
}

int32_t version() {
    for (const std::string& line : scriptLines())
        if (line.rfind("version ", 0) == 0)
            return std::atoi(line.c_str() + 8);
    return 180;
}

// Replays the script against the callback; returns the exec result.
int32_t replay(void* caller, QibCallback callback, int32_t isZip) {
    bool stopped = false;
    int32_t calls = 0;
    int32_t result = -1;
    for (std::string line : scriptLines()) {
        const bool afterStop = line.rfind("after-stop ", 0) == 0;
        if (afterStop)
            line = line.substr(11);
        if (line == "throw")
            throw std::runtime_error("fake library failure");
        if (line.rfind("return ", 0) == 0)
            result = std::atoi(line.c_str() + 7);
        if (line.rfind("callback ", 0) != 0 || afterStop != stopped)
            continue;
        std::istringstream in(line.substr(9));
        CallbackRecord record{};
        in >> record.ActionCode >> record.ErrorCode >> record.Size;
        std::string t;
        std::getline(in, t);
        if (!t.empty() && t[0] == ' ')
            t.erase(0, 1);
        std::strncpy(record.Text, t.c_str(), sizeof record.Text - 1);
        record.Caller = caller;
        record.IsZipAction = isZip;
        const int32_t answer = callback(&record);
        ++calls;
        log() << "answer " << answer << " action " << record.ActionCode << " error "
              << record.ErrorCode << " size " << record.Size << " text \"" << record.Text << "\"\n";
        if (answer != 0)
            stopped = true;
    }
    return result >= 0 ? result : calls;
}

} // namespace

#if defined(FAKE_ZIP)

int32_t QibZipVersion(void) {
    return version();
}

// With FAKE_NO_EXEC the exec entry point is exported under another name.
#if defined(FAKE_NO_EXEC)
#define FAKE_ZIP_EXEC FakeZipExecUnderAnotherName
extern "C" int32_t FAKE_ZIP_EXEC(ZipCommand* c);
#else
#define FAKE_ZIP_EXEC QibZipExec
#endif

int32_t FAKE_ZIP_EXEC(ZipCommand* c) {
    std::ofstream out = log();
    out << "zip version " << c->Version << " owner " << (c->OwnerWindow != nullptr) << " trace "
        << c->Trace << " verbose " << c->Verbose << " check " << c->Check << '\n'
        << "zip password " << text(c->Password) << " suffixes " << text(c->StoreSuffixes)
        << " encrypt " << c->AddEncrypt << " hidden " << c->AddHiddenFiles << '\n'
        << "zip nodirentries " << c->NoDirEntries << " nodirnames " << c->NoDirNames << " recurse "
        << c->RecurseDirs << " notsafe " << c->NotSafe << " move " << c->AddMove << " delete "
        << c->DeleteMode << " update " << c->AddUpdate << " freshen " << c->AddFreshen << " level "
        << c->CompLevel << " alwaystrue " << c->AlwaysTrue << '\n'
        << "zip file " << text(c->ZipFileName) << " temp " << text(c->TempDir) << " comment "
        << text(c->ArchiveComment) << " allowundo " << c->AllowUndo << " codepage " << c->CodePage
        << " from \"" << std::string(c->AddFrom, 8).c_str() << "\"\n";
    for (int32_t i = 0; i < c->SpecCount; ++i) {
        const ZipSpecItem& s = c->Specs[i];
        out << "spec " << text(s.FileSpec) << " password " << text(s.Password) << " encrypt "
            << s.Encrypt << " recurse " << s.RecurseDirs << " root " << text(s.RootDir) << '\n';
    }
    for (int32_t i = 0; i < c->ExcludeCount; ++i)
        out << "exclude " << text(c->Excludes[i]) << '\n';
    out.close();
    return replay(c->Caller, c->Callback, 1);
}

#elif defined(FAKE_UNZ)

int32_t QibUnzVersion(void) {
    return version();
}

int32_t QibUnzExec(UnzipCommand* c) {
    std::ofstream out = log();
    out << "unz version " << c->Version << " owner " << (c->OwnerWindow != nullptr) << " check "
        << c->Check << " password " << text(c->Password) << " test " << c->ExtrTest << " update "
        << c->ExtrUpdate << " freshen " << c->ExtrFreshen << " dirnames " << c->ExtrDirNames
        << " overwrite " << c->ExtrOverWrite << " reqcount " << c->PasswordReqCount << " file "
        << text(c->ZipFileName) << " base " << text(c->ExtrBaseDir) << " specs " << c->SpecCount
        << '\n';
    for (int32_t i = 0; i < c->SpecCount; ++i)
        out << "spec " << text(c->Specs[i].FileSpec) << '\n';
    out.close();
    return replay(c->Caller, c->Callback, 0);
}

#endif
