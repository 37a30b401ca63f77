#include "main/Fenstermodul.h"

#include "main/Konsole.h"
#include "platform/Installation.h"

#include <dlfcn.h>

namespace qib {

int mit_fenstern_starten(int& argc, char** argv) {
    // Never unloaded: what the windows leave behind (Qt's plugins, handlers at the end of the
    // process) may still point into it.
    void* bibliothek =
        ::dlopen(Installation::bibliothek(FensterBibliothek).constData(), RTLD_NOW | RTLD_LOCAL);
    void* start = bibliothek ? ::dlsym(bibliothek, "QibFensterStart") : nullptr;
    if (!start) {
        konsole_zeile(QByteArray("QIB Archiver SE: Die Fenster des Programms können nicht "
                                 "geladen werden: ") +
                      ::dlerror());
        return 1;
    }
    return reinterpret_cast<decltype(&QibFensterStart)>(start)(&argc, argv);
}

} // namespace qib
