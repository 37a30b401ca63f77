// Counts the widgets a process builds, for the tests that start the program as a child:
// loaded with LD_PRELOAD, it watches every event Qt delivers and counts the "Create" event
// that each widget's constructor sends to the widget itself. When the process ends normally
// it writes the count into the file named by QIB_WIDGETZAEHLER; a process that aborts (as one
// on Qt's core application does when it builds a widget) leaves no file, so a test that reads
// the count fails rather than passes.
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>

namespace {

int Widgets = 0;

// Qt's event hook: receiver, event, result. False lets the event go on as usual.
bool ereignis(void** daten) {
    const auto* empfaenger = static_cast<QObject*>(daten[0]);
    const auto* art = static_cast<QEvent*>(daten[1]);
    if (art->type() == QEvent::Create && empfaenger->isWidgetType())
        ++Widgets;
    return false;
}

__attribute__((constructor)) void einhaengen() {
    QInternal::registerCallback(QInternal::EventNotifyCallback, ereignis);
}

__attribute__((destructor)) void zaehlung_schreiben() {
    const char* datei = std::getenv("QIB_WIDGETZAEHLER");
    if (!datei)
        return;
    if (std::FILE* f = std::fopen(datei, "w")) {
        std::fprintf(f, "%d\n", Widgets);
        std::fclose(f);
    }
}

} // namespace
