#include "main/Form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("QIB Archiver SE");
    qib::TForm1 form;
    form.show();
    return QApplication::exec();
}
