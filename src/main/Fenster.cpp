#include "main/Fenster.h"

#include "event/NoticeForm.h"
#include "main/Form1.h"
#include "main/FrmWait.h"

namespace qib {

namespace {
Fenster* aktuelleFenster = nullptr;
}

template <typename T>
T* Fenster::anlegen(const char* klasse) {
    reihenfolge_ << klasse;
    return new T(Form1.get());
}

Fenster::Fenster() : vorher_(aktuelleFenster) {
    aktuelleFenster = this;
    // Creating a window loads nothing: the main window's show handler loads everything, and
    // its loaders refer to the dialogs, so all of them exist before it is first shown.
    Form1 = std::make_unique<TForm1>();
    reihenfolge_ << "TForm1";
    noticeForm = anlegen<TnoticeForm>("TnoticeForm");
    // Their places in the order, as they are built:
    // TfrmList, TfrmEditList, TfrmSetPassword, TfrmArchive, TfrmPassReq, TfrmCredits, TfrmReboot,
    // TfrmInfo, TfrmConfig
    frmWait = anlegen<TfrmWait>("TfrmWait");
    // TfrmWizard, TfrmBackground, TfrmBackClose, Tfrmupdate, Tfrmupdateask
}

Fenster::~Fenster() {
    Form1.reset();
    aktuelleFenster = vorher_;
}

Fenster& Fenster::aktuell() {
    Q_ASSERT(aktuelleFenster);
    return *aktuelleFenster;
}

} // namespace qib
