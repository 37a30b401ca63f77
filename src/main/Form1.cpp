#include "main/Form1.h"

#include "platform/Programmordner.h"
#include "platform/Registry.h"

namespace qib {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    setWindowTitle("QIB Archiver SE");
    resize(740, 475);
}

TForm1::~TForm1() = default;

void TForm1::FormShow() {
    if (zustand_.TrayRueckkehr) {
        zustand_.TrayRueckkehr = false;
        return;
    }
    lade_registry();
    lade_konfiguration();
    lade_regeln();
    fuelle_regellisten();
    seite_sperren();
    if (zustand_.Argument1.isEmpty())
        pruefe_update(false);
}

bool TForm1::FormCloseQuery() {
    return true;
}

void TForm1::FormClose() {
    speicher_einstellungen();
}

void TForm1::lade_registry() {
    const Registry registry;
    zustand_.KonfigName = registry.text("UserID").value_or(QByteArray());
    zustand_.Programmordner = Programmordner();
    if (zustand_.KonfigName != NeuerBenutzerMarke)
        lade_benutzerdaten();
}

void TForm1::lade_benutzerdaten() {}
void TForm1::lade_konfiguration() {}
void TForm1::lade_regeln() {}
void TForm1::fuelle_regellisten() {}
void TForm1::seite_sperren() {}
void TForm1::pruefe_update(bool) {}
void TForm1::speicher_einstellungen() {}

} // namespace qib
