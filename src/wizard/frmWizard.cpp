/*
 * Builds the "Erste Schritte" dialog: five pages in a QStackedWidget, named like the entries of
 * PageSteps, and back, next and cancel buttons. These are handed to a TWizard through the adapters
 * Seiten and Schaltflaeche, and TWizard drives the stepping. OnNext checks the source page,
 * OnFinish inserts the chosen folder into Form1's tree and sets the target, and OnCancel asks
 * before closing. seitenwechsel runs on each page change and when the dialog is shown. It
 * preselects the documents folder and keeps Next off on the target page until a target exists.
 * Finishing and the source check need verbinden first, since without Form1 both do nothing.
 */
#include "wizard/frmWizard.h"

#include "main/Form1.h"
#include "main/Zielordner.h"
#include "main/frmWait.h"
#include "platform/Dialogs.h"
#include "wizard/Assistent.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace qib {

namespace {

// A plain word-wrapped label, parented to eltern.
QLabel* text(const char* inhalt, QWidget* eltern) {
    auto* label = new QLabel(QString::fromUtf8(inhalt), eltern);
    label->setWordWrap(true);
    return label;
}

// A sentence whose word "Onlinehilfe" is the link.
QLabel* hilfeverweis(const char* name, const char* satz, QWidget* eltern) {
    // Escaping comes before inserting the anchor, so the sentence's own characters show literally
    // and only the anchor is markup. The href is only a placeholder, because the linkActivated
    // handlers ignore the target.
    QString text = QString::fromUtf8(satz).toHtmlEscaped();
    text.replace("Onlinehilfe", "<a href=\"#\">Onlinehilfe</a>");
    auto* label = new QLabel(text, eltern);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The stack of pages as TWizard sees it: pages are found by their object names.
class TfrmWizard::Seiten final : public TWizardPages {
public:
    // Holds only a reference, so the stack must outlive this adapter.
    explicit Seiten(QStackedWidget& stapel) : stapel_(stapel) {}
    QString aktive_seite() const override {
        return stapel_.currentWidget() ? stapel_.currentWidget()->objectName() : QString();
    }
    void seite_aktivieren(const QString& name) override {
        // Pages are direct children of the stack because seite_anlegen parents them there. A name
        // that matches no page leaves the current page.
        if (auto* seite = stapel_.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
            stapel_.setCurrentWidget(seite);
    }

private:
    QStackedWidget& stapel_;
};

class TfrmWizard::Schaltflaeche final : public TWizardButton {
public:
    explicit Schaltflaeche(QPushButton& knopf) : knopf_(knopf) {}
    void setCaption(const QString& caption) override { knopf_.setText(caption); }
    void beiKlick(std::function<void()> handler) override {
        // Dropping the previous connection makes a repeated beiKlick replace the handler rather
        // than add a second call per click.
        QObject::disconnect(verbindung_);
        // The button is the context object, so the connection ends when the button is destroyed.
        verbindung_ = QObject::connect(&knopf_, &QPushButton::clicked, &knopf_, std::move(handler));
    }

private:
    QPushButton& knopf_;
    QMetaObject::Connection verbindung_;
};

// The desktop handler is only the default, and UrlOeffnen can be replaced to catch help downloads.
TfrmWizard::TfrmWizard(QWidget* parent)
    : QDialog(parent), UrlOeffnen([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName("frmWizard");
    setWindowTitle(QString::fromUtf8("Erste Schritte"));

    Pages = new QStackedWidget(this);
    Pages->setObjectName("Pages");

    // The object names given here must match the PageSteps list below, because Seiten finds pages
    // only by name. Renaming one side alone breaks stepping to that page.
    QWidget* standard = seite_anlegen("Standard", "Willkommen", "zu QIB Archiver SE");
    standard->layout()->addWidget(text("Dieser Assistent wird Ihnen bei den ersten Schritten der "
                                       "Konfiguration von QIB Archiver SE zur "
                                       "Seite stehen.\n\nEs wird zuerst eine einfache "
                                       "Grundkonfiguration erstellt (ein einzelner Ordner "
                                       "wird an einem bestimmen Ort gesichert), die Sie später im "
                                       "Programm noch erweitern oder verfeinern "
                                       "können. QIB Archiver SE bietet ausgiebige Optionen zur "
                                       "individuellen Einstellung der Sicherung. "
                                       "Diese sind in der Onlinehilfe ausführlich dokumentiert.",
                                       standard));
    standard->layout()->addWidget(
        text("Klicken Sie auf \"Weiter\", um den Vorgang fortzusetzen.", standard));

    QWidget* uebersicht =
        seite_anlegen("Uebersicht", "Übersicht", "Übersicht über die anstehenden Vorgänge");
    uebersicht->layout()->addWidget(text(
        "Folgende Schritte sind für für die Konfiguration von QIB Archiver SE nötig:", uebersicht));
    uebersicht->layout()->addWidget(
        text("1. Festlegen des zu sicherndes Verzeichnisses", uebersicht));
    uebersicht->layout()->addWidget(
        text("2. Festlegen, wo das Verzeichnis gesichert werden soll", uebersicht));

    // The fields and buttons come back through pointer references so the member pointers get set.
    // The fields are read-only, so a path only changes through the Auswählen dialog or the code.
    const auto ordnergruppe = [](QWidget* seite, const char* titel, Pfadfeld*& feld,
                                 const char* feldname, QPushButton*& knopf, const char* knopfname) {
        auto* gruppe = new QGroupBox(QString::fromUtf8(titel), seite);
        feld = new Pfadfeld(gruppe);
        feld->setObjectName(feldname);
        feld->setReadOnly(true);
        knopf = new QPushButton(QString::fromUtf8("Auswählen"), gruppe);
        knopf->setObjectName(knopfname);
        auto* zeile = new QHBoxLayout(gruppe);
        zeile->addWidget(feld, 1);
        zeile->addWidget(knopf);
        seite->layout()->addWidget(gruppe);
    };

    QWidget* quelle =
        seite_anlegen("Quelle", "Zu sicherndes Verzeichnis",
                      "Hier wird festgelegt, welches Verzeichnis gesichert werden soll");
    quelle->layout()->addWidget(
        text("Zuerst müssen Sie angeben, welches Verzeichnis Sie sichern möchten. Häufig ist das "
             "z.B. der Ordner "
             "mit den \"Eigenen Dateien\", dieser ist bereits voreingestellt.",
             quelle));
    quelle->layout()->addWidget(text("Klicken Sie auf die Schaltfläche \"Auswählen\", wenn Sie ein "
                                     "anderes Verzeichnis wählen möchten.",
                                     quelle));
    ordnergruppe(quelle, " Zu sicherndes Verzeichnis ", edSaveDir, "edSaveDir", btnSaveDir,
                 "btnSaveDir");
    quelle->layout()->addWidget(text("Wenn Sie mit der Auswahl zufrieden sind, klicken Sie auf "
                                     "\"Weiter\", um den Vorgang fortzusetzen.",
                                     quelle));

    QWidget* ziel = seite_anlegen("Ziel", "Ort der Sicherung",
                                  "Hier wird festgelegt, wo das Verzeichnis gesichert werden soll");
    ziel->layout()->addWidget(text("Legen Sie einen Ort fest, an dem die Sicherung des "
                                   "Verzeichnisses stattfinden soll.\n\nKlicken Sie "
                                   "dazu auf die Schaltfläche \"Auswählen\".",
                                   ziel));
    ordnergruppe(ziel, " Ort der Sicherung ", edTarget, "edTarget", btnTarget, "btnTarget");
    ziel->layout()->addWidget(text("Hinweis: An den ausgewählten Pfad wird automatisch ein neuer "
                                   "Ordner mit dem Namen \"QIBSave\" "
                                   "angehängt, in dem die Sicherung vorgenommen wird.",
                                   ziel));
    ziel->layout()->addWidget(text("Wenn Sie mit der Auswahl zufrieden sind, klicken Sie auf "
                                   "\"Weiter\", um den Vorgang fortzusetzen.",
                                   ziel));
    lbHilfeZiel = hilfeverweis("lbHilfeZiel",
                               "Bitte beachten Sie die Hinweise in der Onlinehilfe zur Auswahl des "
                               "Sicherungsverzeichnisses.",
                               ziel);
    ziel->layout()->addWidget(lbHilfeZiel);

    QWidget* finish =
        seite_anlegen("Finish", "Fertigstellen des Assistenten",
                      "Klicken Sie auf \"Fertigstellen\", um den Vorgang abzuschließen.");
    finish->layout()->addWidget(text("Es wurden genug Informationen gesammelt. Wenn Sie den "
                                     "Vorgang fertigstellen wird die Konfiguration "
                                     "aktiviert.",
                                     finish));
    finish->layout()->addWidget(text("Klicken Sie danach auf den Button \"Jetzt archivieren\" "
                                     "(oben links in der Symbolleiste) im "
                                     "Hauptprogramm um eine erste Sicherung auszuführen.",
                                     finish));
    finish->layout()->addWidget(text("Sie können dann noch nach Wunsch die Konfiguration erweitern "
                                     "(z.B. zusätzliche zu sichernde Ordner "
                                     "angeben) oder auch verfeinern (Dateien ein/ausschließen).",
                                     finish));
    lbHilfeFertig = hilfeverweis(
        "lbHilfeFertig",
        "Bei den erweiterten Konfigurationsmöglichkeiten hilft Ihnen auch die Onlinehilfe weiter.",
        finish);
    finish->layout()->addWidget(lbHilfeFertig);

    // The cast holds because seite_anlegen gives every page a QVBoxLayout. The trailing stretch
    // keeps the texts at the top.
    for (QWidget* seite : {standard, uebersicht, quelle, ziel, finish})
        static_cast<QVBoxLayout*>(seite->layout())->addStretch(1);

    BackButton = new QPushButton(this);
    BackButton->setObjectName("BackButton");
    NextButton = new QPushButton(this);
    NextButton->setObjectName("NextButton");
    NextButton->setDefault(true);
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName("CancelButton");
    // Only "Weiter >" answers Enter, also while another button has the focus.
    BackButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(BackButton);
    knoepfe->addWidget(NextButton);
    knoepfe->addSpacing(12);
    knoepfe->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(knoepfe);

    connect(btnSaveDir, &QPushButton::clicked, this, &TfrmWizard::btnSaveDirClick);
    connect(btnTarget, &QPushButton::clicked, this, &TfrmWizard::btnTargetClick);
    connect(edTarget, &QLineEdit::textChanged, this, &TfrmWizard::edTargetChange);
    connect(lbHilfeZiel, &QLabel::linkActivated, this,
            [this] { hilfe("ziel_sicherungspfad.htm"); });
    connect(lbHilfeFertig, &QLabel::linkActivated, this, [this] { hilfe("index.htm"); });
    // Every page change, whether made by the wizard or otherwise, goes through seitenwechsel.
    connect(Pages, &QStackedWidget::currentChanged, this, &TfrmWizard::seitenwechsel);

    // Wizard1 keeps only raw pointers, so these members own the adapters for the dialog's
    // lifetime.
    seiten_ = std::make_unique<Seiten>(*Pages);
    next_ = std::make_unique<Schaltflaeche>(*NextButton);
    back_ = std::make_unique<Schaltflaeche>(*BackButton);
    cancel_ = std::make_unique<Schaltflaeche>(*CancelButton);
    Wizard1.setPages(seiten_.get());
    Wizard1.setPageSteps({"Standard", "Uebersicht", "Quelle", "Ziel", "Finish"});
    Wizard1.setNextButton(next_.get());
    Wizard1.setBackButton(back_.get());
    Wizard1.setCancelButton(cancel_.get());
    // OnBack stays unset, so going back is always allowed.
    Wizard1.OnNext = [this](TWizard&, int index, bool& allowchange, const QString&) {
        WizardNext(index, allowchange);
    };
    Wizard1.OnFinish = [this](TWizard&) { WizardFinish(); };
    Wizard1.OnCancel = [this](TWizard&) { WizardCancel(); };
    // Activates "Standard". showEvent later runs seitenwechsel itself, so no page-change signal is
    // needed here.
    Wizard1.Loaded();

    resize(520, 400);
}

TfrmWizard::~TfrmWizard() = default;

// Each page gets a bold, escaped title over its subtitle. Pages join the stack in call order, but
// stepping goes by name.
QWidget* TfrmWizard::seite_anlegen(const char* name, const QString& titel,
                                   const QString& untertitel) {
    auto* seite = new QWidget(Pages);
    seite->setObjectName(name);
    auto* spalte = new QVBoxLayout(seite);
    auto* kopf =
        new QLabel("<b>" + titel.toHtmlEscaped() + "</b><br>" + untertitel.toHtmlEscaped(), seite);
    kopf->setTextFormat(Qt::RichText);
    kopf->setWordWrap(true);
    spalte->addWidget(kopf);
    Pages->addWidget(seite);
    return seite;
}

void TfrmWizard::verbinden(TForm1* form1, TfrmWait* wait, Hinweise* hinweise) {
    Form1 = form1;
    frmWait = wait;
    Hinweise_ = hinweise;
}

// Returns the wizard to "Standard", for example before the dialog is shown again.
void TfrmWizard::erste_seite() {
    Wizard1.Loaded();
}

void TfrmWizard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // Only the program's own show clears both fields.
    if (event->spontaneous())
        return;
    edSaveDir->clear();
    edTarget->clear();
    // Clearing the fields and showing may not change the page, so the Next state and the
    // preselection are refreshed here.
    seitenwechsel();
}

void TfrmWizard::seitenwechsel() {
    // Index 1 is "Uebersicht" and 3 is "Ziel", as set in PageSteps.
    const int index = Wizard1.Index();
    // Entering the overview preselects the documents folder for the next page, but keeps a
    // folder the user chose before going back.
    if (index == 1 && edSaveDir->text().isEmpty())
        edSaveDir->setPfad(eigene_dateien());
    // On "Ziel" with an empty target, Next is off. On every other page it is on, so going back
    // from "Ziel" turns it on again.
    NextButton->setEnabled(index != 3 || !edTarget->text().isEmpty());
    // Enter moves on: the focus stays off "< Zurück" and "Abbrechen".
    if (NextButton->isEnabled())
        NextButton->setFocus();
}

void TfrmWizard::btnSaveDirClick() {
    // When the dialog yields no folder, the field keeps its path.
    if (const auto ordner = Dialogs::aktuell().ordner_waehlen(
            this, "Bitte wählen Sie ein Verzeichnis aus:", edSaveDir->pfad()))
        edSaveDir->setPfad(*ordner);
}

void TfrmWizard::btnTargetClick() {
    // Paths follow the style of Form1's tree, or this system's style when no Form1 is connected.
    const PathStyle& stil = Form1 ? Form1->baum().stil() : PathStyle::dieses_system();
    if (const auto ordner = Dialogs::aktuell().ordner_waehlen(
            this,
            "Bitte wählen Sie ein Verzeichnis aus:", gewaehlter_ordner(edTarget->pfad(), stil))) {
        // ziel_mit_qibsave appends the "QIBSave" folder and keeps the result to 255 bytes without
        // splitting a UTF-8 character.
        edTarget->setPfad(ziel_mit_qibsave(*ordner, stil));
    }
}

void TfrmWizard::edTargetChange() {
    // The page is ignored here. Clearing in showEvent turns Next off, but seitenwechsel right
    // after sets it per page again.
    NextButton->setEnabled(!edTarget->text().isEmpty());
}

void TfrmWizard::WizardNext(int index, bool& allowchange) {
    // Index 2 is "Quelle": leaving it needs an existing folder, and an empty field is refused
    // without a notice. Without Form1 or Hinweise_ the step is allowed unchecked.
    if (index == 2 && Form1 && Hinweise_)
        allowchange = quelle_pruefen(edSaveDir->pfad(), Form1->baum().dateisystem(), *Hinweise_);
}

void TfrmWizard::WizardFinish() {
    if (!Form1)
        return;
    if (frmWait)
        frmWait->zeigen();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // Lets the wait window, the cursor and the disabled dialog paint before the tree is read,
    // which blocks the event loop.
    QCoreApplication::processEvents();

    // The clean-up runs however the tree leaves the block, a failure included.
    struct Aufraeumen {
        TfrmWizard& w;
        ~Aufraeumen() {
            // Undoes each step taken before the block, in every case.
            w.Form1->ItemTree->setUpdatesEnabled(true);
            w.setEnabled(true);
            if (w.frmWait)
                w.frmWait->schliessen();
            QApplication::restoreOverrideCursor();
        }
    };
    {
        Aufraeumen aufraeumen{*this};
        // With updates off, the view does not repaint for each inserted node.
        Form1->ItemTree->setUpdatesEnabled(false);
        const QByteArray quelle = edSaveDir->pfad();
        FolderNode* knoten = Form1->baum().pfad_einfuegen(quelle);
        Form1->baum().unterordner_einlesen(quelle, knoten, edTarget->pfad());
    }
    // Expanding is skipped while Form1 is hidden.
    if (Form1->isVisible())
        Form1->ItemTree->expand(Form1->ItemTree->currentIndex());
    Form1->zielpfad_setzen(edTarget->pfad());
    accept();
    Form1->ziel_pruefen();
}

void TfrmWizard::WizardCancel() {
    // Only "Ja" closes the dialog, and "Nein" keeps the wizard on its page.
    const Knopf antwort = Dialogs::aktuell().nachricht(
        this, Nachrichtart::Frage, windowTitle(),
        QString::fromUtf8(
            "Wollen Sie den Assistenten wirklich beenden?\r\rSie können den Assistenten jederzeit "
            "im Registerblatt \"Erweitert\" aufrufen."),
        Knopf::Ja | Knopf::Nein);
    if (antwort == Knopf::Ja)
        QDialog::reject();
}

// Escape and the window's close button end up here, so they ask the same question as "&Abbrechen".
void TfrmWizard::reject() {
    WizardCancel();
}

void TfrmWizard::hilfe(const QByteArray& thema) {
    // An unset HilfeVerfuegbar counts as help being unavailable. When help is available but
    // HilfeZeigen is unset, nothing happens.
    if (HilfeVerfuegbar && HilfeVerfuegbar()) {
        if (HilfeZeigen)
            HilfeZeigen(thema);
        return;
    }
    const Knopf antwort = Dialogs::aktuell().nachricht(
        this, Nachrichtart::Information, windowTitle(),
        QString::fromUtf8(
            "Auf ihrem Systen kann die HTML-Hilfe nicht angezeigt werden. Sie benötigen ein Update "
            "von Microsoft.\r\rSoll der Browser die Downloadseite öffnen? (Sie benötigen den "
            "\"Help Viewer\", Hhupd.exe)"),
        Knopf::Ja | Knopf::Nein);
    if (antwort == Knopf::Ja)
        UrlOeffnen(QUrl(QString::fromUtf8(HilfeDownloadseite)));
}

} // namespace qib
