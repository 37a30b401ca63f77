/*
 * Loads one of two zip libraries at run time with dlopen and holds its handle, exec entry point
 * and version until unload(). The two ZipLibraryKind constants carry what differs between the
 * libraries: the file name, the two symbol names and the message ids. load() picks a path with
 * candidate(), resolves both symbols and calls the version function, sending every failure through
 * the Report callback and ending unloaded.
 */
#include "zip/ZipLibrary.h"

#include "platform/Installation.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

namespace qib {

const ZipLibraryKind kQibZip{"libqibzip.so",
                             "QibZipExec",
                             "QibZipVersion",
                             ZipMessageId::ZipLoaded,
                             ZipMessageId::ZipExecNotFound,
                             ZipMessageId::ZipVersionNotFound,
                             ZipMessageId::ZipNotFound,
                             ZipMessageId::ZipTooOld};
const ZipLibraryKind kQibUnz{"libqibunz.so",
                             "QibUnzExec",
                             "QibUnzVersion",
                             ZipMessageId::UnzLoaded,
                             ZipMessageId::UnzExecNotFound,
                             ZipMessageId::UnzVersionNotFound,
                             ZipMessageId::UnzNotFound,
                             ZipMessageId::UnzTooOld};

// The first rule that fits wins: no libDirectory, then an existing regular file in it, then a
// directory starting with '.' prefixed with Installation::programmverzeichnis() without any
// existence check, else the bare name.
QByteArray ZipLibrary::candidate(const QByteArray& libDirectory) const {
    const QByteArray fileName = kind_.fileName;
    if (libDirectory.isEmpty())
        return Installation::bibliothek(fileName);
    const QByteArray inDirectory = libDirectory + '/' + fileName;
    struct stat st {};
    if (::stat(inDirectory.constData(), &st) == 0 && S_ISREG(st.st_mode))
        return inDirectory;
    if (libDirectory.startsWith('.'))
        return Installation::programmverzeichnis() + inDirectory;
    return fileName; // the system's search
}

int ZipLibrary::load(const QByteArray& libDirectory, bool trace, const Report& report) {
    // Releases a library from an earlier load first, so a repeated call never holds two handles.
    unload();
    // A name without "/" makes dlopen search the system's library path.
    handle_ = ::dlopen(candidate(libDirectory).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        report(kind_.notFound, {});
        return 0;
    }
    link_map* map = nullptr;
    if (::dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map)
        modulePath_ = map->l_name;
    if (trace)
        report(kind_.loaded, ' ' + modulePath_);

    exec_ = ::dlsym(handle_, kind_.execName);
    if (!exec_)
        report(kind_.execMissing, {});
    using VersionFunction = int32_t (*)();
    const auto versionFunction =
        reinterpret_cast<VersionFunction>(::dlsym(handle_, kind_.versionName));
    if (!versionFunction)
        report(kind_.versionMissing, {});
    if (exec_ && versionFunction)
        version_ = versionFunction();
    // version_ stays 0 when either symbol is missing, because unload() reset it; a version
    // function that returns 0 fails the same way.
    if (version_ == 0) {
        unload();
        report(kind_.notFound, " unloaded");
        return 0;
    }
    return version_;
}

void ZipLibrary::unload() {
    if (handle_)
        ::dlclose(handle_);
    handle_ = nullptr;
    exec_ = nullptr;
    version_ = 0;
    modulePath_.clear();
}

} // namespace qib
