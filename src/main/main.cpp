#include "main/Fenster.h"
#include "main/Form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("QIB Archiver SE");

    qib::Fenster fenster;
    qib::TForm1& form1 = *fenster.Form1;
    if (argc > 1)
        form1.zustand().Argument1 = QByteArray(argv[1]);
    // The unattended start "/archive" is handled by the command line.
    form1.show();
    return QApplication::exec();
}
