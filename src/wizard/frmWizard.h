#pragma once

#include "main/Pfadfeld.h"
#include "wizard/TWizard.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace qib {

class Hinweise;
class TForm1;
class TfrmWait;

// "Erste Schritte": sets up a simple first configuration, one folder to back up and one target
// folder. Shown by a new configuration right after its default entry, and from "&Starten" on the
// main window's page "Erweitert". Only Finish changes the configuration.
class TfrmWizard final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWizard(QWidget* parent = nullptr);
    ~TfrmWizard() override;
    TfrmWizard(const TfrmWizard&) = delete;
    TfrmWizard& operator=(const TfrmWizard&) = delete;

    // The main window whose tree and target path Finish fills, the wait window, the notices.
    void verbinden(TForm1* form1, TfrmWait* frmWait, Hinweise* hinweise);

    // The help pages: whether they can be shown, and opening a topic ("" for the start page).
    std::function<bool()> HilfeVerfuegbar;
    std::function<void(const QByteArray& thema)> HilfeZeigen;
    // Opens an address in the browser (tests catch it).
    std::function<void(const QUrl&)> UrlOeffnen;

    // Back to the first page (the "&Starten" button does this before showing the wizard).
    void erste_seite();

    TWizard Wizard1;
    QStackedWidget* Pages;
    Pfadfeld* edSaveDir;
    Pfadfeld* edTarget;
    QPushButton* btnSaveDir;
    QPushButton* btnTarget;
    QPushButton* BackButton;
    QPushButton* NextButton;
    QPushButton* CancelButton;
    QLabel* lbHilfeZiel;
    QLabel* lbHilfeFertig;

    // Where the help viewer for this help format can be had, offered when help cannot be shown.
    static constexpr char HilfeDownloadseite[] =
        "https://learn.microsoft.com/previous-versions/windows/desktop/htmlhelp/"
        "microsoft-html-help-downloads";

    // Escape and the title bar's close box end the wizard like "Abbrechen": with its question.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* seite_anlegen(const char* name, const QString& titel, const QString& untertitel);
    void seitenwechsel();
    void btnSaveDirClick();
    void btnTargetClick();
    void edTargetChange();
    void WizardNext(int index, bool& allowchange);
    void WizardFinish();
    void WizardCancel();
    void hilfe(const QByteArray& thema);

    class Seiten;
    class Schaltflaeche;
    std::unique_ptr<Seiten> seiten_;
    std::unique_ptr<Schaltflaeche> next_, back_, cancel_;
    TForm1* Form1 = nullptr;
    TfrmWait* frmWait = nullptr;
    Hinweise* Hinweise_ = nullptr;
};

} // namespace qib
