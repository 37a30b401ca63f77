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
    const QByteArray fileName = m_kind.fileName;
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
    m_handle = ::dlopen(candidate(libDirectory).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        report(m_kind.notFound, {});
        return 0;
    }
    link_map* map = nullptr;
    if (::dlinfo(m_handle, RTLD_DI_LINKMAP, &map) == 0 && map)
        m_modulePath = map->l_name;
    if (trace)
        report(m_kind.loaded, ' ' + m_modulePath);

    m_exec = ::dlsym(m_handle, m_kind.execName);
    if (!m_exec)
        report(m_kind.execMissing, {});
    using VersionFunction = int32_t (*)();
    const auto versionFunction =
        reinterpret_cast<VersionFunction>(::dlsym(m_handle, m_kind.versionName));
    if (!versionFunction)
        report(m_kind.versionMissing, {});
    if (m_exec && versionFunction)
        m_version = versionFunction();
    if (m_version == 0) {
        unload();
        report(m_kind.notFound, " unloaded");
        return 0;
    }
    return m_version;
}

void ZipLibrary::unload() {
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
    m_exec = nullptr;
    m_version = 0;
    m_modulePath.clear();
}

} // namespace qib
