// Fuzz target for the unzip library: any bytes as a whole archive, tested and extracted into
// a scratch folder, with a password offered when one is asked for. Built as a libFuzzer
// target with clang; under other compilers tests/support/FuzzCorpusDriver.cpp runs the corpus
// through it.
#include "ZipRecords.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

int32_t answerPasswords(CallbackRecord* record) {
    if (record->ActionCode == QIB_ACTION_PASSWORD) {
        std::strcpy(record->Text, "pw");
        record->ErrorCode = 1;
    }
    return 0;
}

// A folder of its own for the whole run, removed when the process ends normally.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qibunzfuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& scratch() {
    static const ScratchFolder folder;
    return folder.path;
}

int32_t run(const std::string& archive, const std::string& base, bool test) {
    UnzipCommand command;
    std::memset(&command, 0, sizeof command);
    command.Callback = answerPasswords;
    command.Password = "";
    command.ExtrTest = test ? -1 : 0;
    command.ExtrDirNames = -1;
    command.ExtrOverWrite = -1;
    command.ZipFileName = archive.c_str();
    command.PasswordReqCount = 2;
    command.ExtrBaseDir = base.c_str();
    command.Check = QIB_RECORD_CHECK;
    return QibUnzExec(&command);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archive = (scratch() / "input.zip").string();
    const std::string base = (scratch() / "out").string();
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    run(archive, base, true);
    run(archive, base, false);
    // Whatever became of the entries, no temporary file stays behind (unless the archive
    // itself names files that way).
    std::error_code ignored;
    const std::string_view tempPrefix = ".qibunz-";
    const bool namedLikeTemp =
        std::string_view(reinterpret_cast<const char*>(data), size).find(tempPrefix) !=
        std::string_view::npos;
    for (auto it = std::filesystem::recursive_directory_iterator(base, ignored);
         !namedLikeTemp && it != std::filesystem::recursive_directory_iterator();
         it.increment(ignored))
        if (it->path().filename().string().rfind(tempPrefix, 0) == 0)
            std::abort();
    std::filesystem::remove_all(base, ignored);
    // Nothing may ever appear beside the base folder.
    for (const auto& item : std::filesystem::directory_iterator(scratch()))
        if (item.path().filename() != "input.zip")
            std::abort();
    return 0;
}
