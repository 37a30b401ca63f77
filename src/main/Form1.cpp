#include "main/Form1.h"

namespace qib {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    setWindowTitle("QIB Archiver SE");
    resize(740, 475);
}

} // namespace qib
