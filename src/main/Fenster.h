#pragma once

#include "platform/Hilfe.h"

#include <QStringList>

#include <memory>

namespace qib {

class TForm1;
class TnoticeForm;
class TfrmArchive;
class TfrmBackClose;
class TfrmBackground;
class TfrmConfig;
class TfrmEditList;
class TfrmList;
class TfrmPassReq;
class TfrmSetPassword;
class TfrmWait;
class TfrmWizard;
class Tfrmupdate;
class Tfrmupdateask;
class TfrmCredits;
class TfrmReboot;
class TfrmInfo;

// Every window of the program, created once at start in a fixed order and kept until the end.
// The main window comes first and owns the dialogs (they are its children), so that dialogs
// centre on it and die with it. Other parts reach a window through Fenster::aktuell().
//
// A dialog that is built later takes its place in the order in the constructor (Fenster.cpp),
// gets a member here, and is created with anlegen<T>(), which records the order.
class Fenster final {
public:
    Fenster();
    ~Fenster();
    Fenster(const Fenster&) = delete;
    Fenster& operator=(const Fenster&) = delete;

    // The window list of the running program (the innermost alive one).
    static Fenster& aktuell();

    // The class names of the windows in the order they were created.
    const QStringList& erstellreihenfolge() const { return reihenfolge_; }

    std::unique_ptr<TForm1> Form1;
    TnoticeForm* noticeForm = nullptr;
    TfrmList* frmList = nullptr;
    TfrmEditList* frmEditList = nullptr;
    TfrmConfig* frmConfig = nullptr;
    TfrmSetPassword* frmSetPassword = nullptr;
    TfrmArchive* frmArchive = nullptr;
    TfrmPassReq* frmPassReq = nullptr;
    TfrmCredits* frmCredits = nullptr;
    TfrmReboot* frmReboot = nullptr;
    TfrmInfo* frmInfo = nullptr;
    TfrmWait* frmWait = nullptr;
    TfrmWizard* frmWizard = nullptr;
    TfrmBackground* frmBackground = nullptr;
    TfrmBackClose* frmBackClose = nullptr;
    Tfrmupdate* frmupdate = nullptr;
    Tfrmupdateask* frmupdateask = nullptr;

    // The help pages; every help link of the windows leads here.
    Hilfe hilfe;

private:
    template <typename T, typename... Args> T* anlegen(const char* klasse, Args&&... args);

    QStringList reihenfolge_;
    Fenster* vorher_ = nullptr;
};

} // namespace qib
