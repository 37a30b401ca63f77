#include "zip/ZipLibrary.h"

#include "platform/Installation.h"

#include <QCoreApplication>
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

namespace {

bool isFile(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QByteArray programFolder() {
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::applicationDirPath().toUtf8();
}

} // namespace

QByteArray ZipLibrary::candidate(const QByteArray& libDirectory) const {
    const QByteArray fileName = kind_.fileName;
    if (libDirectory.isEmpty()) {
        // Beside the program (build tree, portable folder), else where the install rules put
        // them, else the system's search.
        for (const QByteArray& folder :
             {programFolder() + '/', Installation::bibliotheksverzeichnis()})
            if (!folder.isEmpty() && isFile(folder + fileName))
                return folder + fileName;
        return fileName;
    }
    const QByteArray inDirectory = libDirectory + '/' + fileName;
    if (isFile(inDirectory))
        return inDirectory;
    if (libDirectory.startsWith('.'))
        return programFolder() + '/' + inDirectory;
    return fileName; // the system's search
}

int ZipLibrary::load(const QByteArray& libDirectory, bool trace, const Report& report) {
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
