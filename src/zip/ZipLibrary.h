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

    explicit ZipLibrary(const ZipLibraryKind& kind) : m_kind(kind) {}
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

    bool isLoaded() const { return m_handle != nullptr; }
    int version() const { return m_version; }
    const QByteArray& modulePath() const { return m_modulePath; }
    const ZipLibraryKind& kind() const { return m_kind; }

    template <typename Function>
    Function exec() const { return reinterpret_cast<Function>(m_exec); }

private:
    QByteArray candidate(const QByteArray& libDirectory) const;

    const ZipLibraryKind& m_kind;
    void* m_handle = nullptr;
    void* m_exec = nullptr;
    int m_version = 0;
    QByteArray m_modulePath;
};

} // namespace qib
