#pragma once

// What the dynamic linker has loaded into this test process: for the tests of how long the
// zip libraries stay loaded.

#include <QByteArray>

#include <dlfcn.h>
#include <link.h>

namespace qibtest {

// Whether the shared library of that file is loaded (dlopen finds it by file, not by name).
inline bool geladen(const QByteArray& bibliothek) {
    void* handle = ::dlopen(bibliothek.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// How many objects the dynamic linker has loaded into the process so far, counting an object
// that was unloaded and loaded again twice.
inline unsigned long long geladene_objekte() {
    unsigned long long anzahl = 0;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* zaehler) {
            *static_cast<unsigned long long*>(zaehler) = info->dlpi_adds;
            return 1;
        },
        &anzahl);
    return anzahl;
}

} // namespace qibtest
