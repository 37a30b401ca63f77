#pragma once

#include "zip/ZipMessages.h"

#include <QByteArray>
#include <functional>

namespace qib {

// What tells the two libraries apart: file name, entry points and the messages of loading it.
struct ZipLibraryKind {
    const char* fileName;
    const char* execName;
    const char* versionName;
    ZipMessageId loaded; // with Trace
    ZipMessageId execMissing;
    ZipMessageId versionMissing;
    ZipMessageId notFound;
    ZipMessageId tooOld; // older than the operation needs
};

extern const ZipLibraryKind kQibZip;
extern const ZipLibraryKind kQibUnz;

// One of the zip libraries, loaded with dlopen for the time of one operation.
class ZipLibrary final {
public:
    using Report = std::function<void(ZipMessageId id, const QByteArray& detail)>;

    explicit ZipLibrary(const ZipLibraryKind& kind) : kind_(kind) {}
    ~ZipLibrary() { unload(); }
    ZipLibrary(const ZipLibrary&) = delete;
    ZipLibrary& operator=(const ZipLibrary&) = delete;

    // Finds and loads the library and both entry points and asks its version. With a
    // libDirectory the library is taken from there (a directory beginning with "." is also
    // tried below the program's folder); without one from the program's folder, else from the
    // installed library folder, else by the system's search. Every failure is reported (notFound,
    // execMissing/versionMissing for a missing entry point, then notFound with " unloaded"),
    // leaves it unloaded and returns 0.
    int load(const QByteArray& libDirectory, bool trace, const Report& report);
    void unload();

    bool isLoaded() const { return handle_ != nullptr; }
    int version() const { return version_; }
    const QByteArray& modulePath() const { return modulePath_; }
    const ZipLibraryKind& kind() const { return kind_; }

    template <typename Function> Function exec() const { return reinterpret_cast<Function>(exec_); }

private:
    QByteArray candidate(const QByteArray& libDirectory) const;

    const ZipLibraryKind& kind_;
    void* handle_ = nullptr;
    void* exec_ = nullptr;
    int version_ = 0;
    QByteArray modulePath_;
};

} // namespace qib
