/*
 * Builds the program's windows in a fixed order and wires them together. The constructor creates
 * the main window first, then each dialog through anlegen, which records the class name and makes
 * the main window its parent. Afterwards it connects the dialogs to the main window's rules, the
 * notices window and each other, and routes every help link and F1 key to hilfe. A global pointer
 * makes the newest live instance reachable through aktuell().
 */
#include "main/Fenster.h"

#include "archive/frmArchive.h"
#include "archive/frmReboot.h"
#include "background/frmBackClose.h"
#include "background/frmBackground.h"
#include "config/frmConfig.h"
#include "event/noticeForm.h"
#include "main/Form1.h"
#include "main/frmCredits.h"
#include "main/frmInfo.h"
#include "main/frmWait.h"
#include "password/frmPassReq.h"
#include "password/frmSetPassword.h"
#include "rules/frmEditList.h"
#include "rules/frmList.h"
#include "update/frmupdate.h"
#include "update/frmupdateask.h"
#include "wizard/frmWizard.h"

#include <QDialog>
#include <QLabel>

namespace qib {

namespace {
// The innermost live Fenster; each constructor stacks itself on the previous one, and the
// destructor restores that one.
Fenster* aktuelleFenster = nullptr;
}

template <typename T, typename... Args> T* Fenster::anlegen(const char* klasse, Args&&... args) {
    reihenfolge_ << klasse;
    // Every dialog gets the main window as its last constructor argument, its parent, so Form1
    // must exist before the first call.
    return new T(std::forward<Args>(args)..., Form1.get());
}

Fenster::Fenster() : vorher_(aktuelleFenster) {
    aktuelleFenster = this;
    // Creating a window loads nothing: the main window's show handler loads everything, and
    // its loaders refer to the dialogs, so all of them exist before it is first shown.
    Form1 = std::make_unique<TForm1>();
    // Form1 is made directly, not through anlegen, so its name is recorded by hand as the first
    // entry.
    reihenfolge_ << "TForm1";
    // The notices window comes first because later dialogs take it by reference.
    noticeForm = anlegen<TnoticeForm>("TnoticeForm");
    frmList = anlegen<TfrmList>("TfrmList");
    frmEditList = anlegen<TfrmEditList>("TfrmEditList");
    frmSetPassword = anlegen<TfrmSetPassword>("TfrmSetPassword", *noticeForm);
    TForm1& form1 = *Form1;
    frmArchive =
        anlegen<TfrmArchive>("TfrmArchive", form1.baum(), form1.Sonderregeln(), *noticeForm);
    frmArchive->Einstellungen = [&form1] { return laufeinstellungen(form1.zustand()); };
    frmPassReq = anlegen<TfrmPassReq>("TfrmPassReq");
    // frmPassReq is created after frmArchive, so it is handed over afterwards.
    frmArchive->frmPassReq = frmPassReq;
    frmCredits = anlegen<TfrmCredits>("TfrmCredits");
    frmReboot = anlegen<TfrmReboot>("TfrmReboot");
    frmReboot->Abschaltmodus = &form1.zustand().Abschaltmodus;
    frmInfo = anlegen<TfrmInfo>("TfrmInfo");
    frmConfig = anlegen<TfrmConfig>("TfrmConfig");
    frmWait = anlegen<TfrmWait>("TfrmWait");
    frmWizard = anlegen<TfrmWizard>("TfrmWizard");
    frmBackground = anlegen<TfrmBackground>("TfrmBackground");
    frmBackClose = anlegen<TfrmBackClose>("TfrmBackClose");
    frmupdate = anlegen<Tfrmupdate>("Tfrmupdate");
    frmupdateask = anlegen<Tfrmupdateask>("Tfrmupdateask");

    frmEditList->verbinden(&form1.Sonderregeln(), noticeForm);
    frmList->verbinden(&form1.Sonderregeln(), frmEditList, noticeForm);
    frmList->RegelnGeaendert = [&form1] { form1.fuelle_regellisten(); };
    frmConfig->verbinden(noticeForm);
    frmWizard->verbinden(&form1, frmWait, noticeForm);
    frmBackground->verbinden(noticeForm, frmBackClose);
    frmupdate->verbinden(noticeForm);
    form1.hintergrund_einrichten();

    // Every help link of every window opens its topic. The password dialog forwards its links
    // as a signal of its own; the wizard and the background dialog route theirs through hooks.
    for (QLabel* verweis : form1.findChildren<QLabel*>()) {
        // findChildren searches recursively, so the labels of all dialogs, being Form1's children,
        // are found here; window() tells which dialog a label sits in.
        const QWidget* fenster = verweis->window();
        if (fenster != frmSetPassword && fenster != frmWizard && fenster != frmBackground)
            hilfe.verweis_verbinden(verweis);
    }
    const auto thema_zeigen = [this](const QByteArray& topic) { hilfe.thema(topic); };
    frmWizard->HilfeVerfuegbar = [this] { return hilfe.verfuegbar(); };
    frmWizard->HilfeZeigen = thema_zeigen;
    frmBackground->HilfeZeigen = thema_zeigen;
    QObject::connect(frmSetPassword, &TfrmSetPassword::hilfe, frmSetPassword, thema_zeigen);
    // A help failure is reported at once: added and shown in the same step.
    hilfe.Melden = [this](const QByteArray& text, HinweisArt kind) {
        noticeForm->AddEvent(text, kind);
        noticeForm->ShowEvents();
    };
    hilfe.taste_f1(&form1);
    // Each dialog that is a direct child of the main window, as every one from anlegen is, gets F1
    // as well.
    for (QDialog* dialog : form1.findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        hilfe.taste_f1(dialog);
}

Fenster::~Fenster() {
    // The main window, and with it every dialog it owns, goes first, while aktuell() still returns
    // this list.
    Form1.reset();
    aktuelleFenster = vorher_;
}

Fenster& Fenster::aktuell() {
    Q_ASSERT(aktuelleFenster);
    return *aktuelleFenster;
}

} // namespace qib
