/*
 * Builds the run window and makes it the RunView of its RunEngine, so the run driver reports
 * labels, bars, dialogs and folder ends back through it. The run is started from FormActivate,
 * which is queued both by showEvent and by every window activation; Gestartet lets only the first
 * of these per showing call ausfuehren. Laeuft is set while ausfuehren is running, and closeEvent
 * and reject refuse to close in that time. Label and bar changes are gathered in Ausstehend and
 * written to the widgets by anzeigen, at most once per AnzeigeTakt interval unless it is forced.
 */
#include "archive/frmArchive.h"

#include "password/frmPassReq.h"
#include "platform/Dialogs.h"
#include "platform/Fenstergroesse.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace qib {

// Engine is declared, and so initialised, after the widgets and Nachtrag, so those already exist
// when the run is created with this window as its view; the cast reaches the private RunView base.
TfrmArchive::TfrmArchive(FolderTree& tree, const TSonderregelListe& regeln, Hinweise& notices,
                         QWidget* parent)
    : QDialog(parent), lbDescrib_(new QLabel("Initialisiere...")), lbActions_(new QLabel),
      pbArchiveDir_(new QProgressBar), pbArchiveEntire_(new QProgressBar),
      Button1_(new QPushButton("&Abbrechen")), Nachtrag(new QTimer(this)),
      Engine(tree, regeln, static_cast<RunView&>(*this), notices) {
    setObjectName("frmArchive");
    setWindowTitle("Sicherung");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint);

    auto* header = new QWidget;
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    auto* title = new QLabel("QIB Archiver SE");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* picture = new QLabel;
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(title);
    headerLayout->addStretch();
    headerLayout->addWidget(picture);

    lbDescrib_->setObjectName("lbDescrib");
    lbActions_->setObjectName("lbActions");
    auto* lbProgressDir = new QLabel("Verzeichnisfortschritt:");
    lbProgressDir->setObjectName("lbProgressDir");
    auto* lbProgressEntire = new QLabel("Gesamtfortschritt:");
    lbProgressEntire->setObjectName("lbProgressEntire");
    pbArchiveDir_->setObjectName("pbArchiveDir");
    pbArchiveEntire_->setObjectName("pbArchiveEntire");
    for (QProgressBar* bar : {pbArchiveDir_, pbArchiveEntire_}) {
        bar->setRange(0, 10001);
        bar->setValue(0);
        bar->setTextVisible(false);
    }
    Button1_->setObjectName("Button1");
    connect(Button1_, &QPushButton::clicked, this, &TfrmArchive::Button1Click);
    // Nachtrag shows a held-back change once the interval is over; it forces the display, so it
    // does not wait for a further change.
    Nachtrag->setSingleShot(true);
    connect(Nachtrag, &QTimer::timeout, this, [this] { anzeigen(true); });

    auto* group = new QGroupBox(" Sicherung ");
    auto* grid = new QGridLayout(group);
    grid->addWidget(lbDescrib_, 0, 0);
    grid->addWidget(lbActions_, 0, 1);
    grid->addWidget(lbProgressDir, 1, 0, 1, 2);
    grid->addWidget(pbArchiveDir_, 2, 0, 1, 2);
    grid->addWidget(lbProgressEntire, 3, 0, 1, 2);
    grid->addWidget(pbArchiveEntire_, 4, 0, 1, 2);
    grid->addWidget(Button1_, 5, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(header);
    layout->addWidget(group);
    feste_groesse(*this, {478, 194});
}

TfrmArchive::~TfrmArchive() = default;

void TfrmArchive::showEvent(QShowEvent* event) {
    // Resetting Gestartet on each showing lets a window that is shown again run again.
    Gestartet = false; // FormShow
    // The command-line start centres on the screen, otherwise the window is centred on its parent;
    // with neither, the platform places it.
    if (BildschirmMitte && screen())
        move(screen()->availableGeometry().center() - rect().center());
    else if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(event);
    // Where the platform activates no window (no display), the run starts all the same.
    QTimer::singleShot(0, this, &TfrmArchive::FormActivate);
}

bool TfrmArchive::event(QEvent* event) {
    // The zero-length timer moves the start out of the activation event itself; the repeated
    // activations it queues are turned away by Gestartet.
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &TfrmArchive::FormActivate);
    return QDialog::event(event);
}

void TfrmArchive::FormActivate() {
    // Returns for every activation after the first of a showing, and when the window was hidden
    // before the queued call arrived.
    if (Gestartet || !isVisible())
        return;
    Gestartet = true;
    Laeuft = true;
    pbArchiveDir_->setValue(0);
    // Without an Einstellungen callback the run gets a default-constructed RunConfig.
    Lauf().ausfuehren(Einstellungen ? Einstellungen() : RunConfig{});
    // From here on closeEvent and reject let the window close again.
    Laeuft = false;
}

void TfrmArchive::closeEvent(QCloseEvent* event) {
    // While a run is going, only the cancel button stops it.
    if (Laeuft)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape comes here; it is ignored while a run is going, so the dialog stays open.
void TfrmArchive::reject() {
    if (!Laeuft)
        QDialog::reject();
}

void TfrmArchive::Button1Click() {
    // The question is asked while the run is still inside ausfuehren. Ja stops at once and Nein
    // asks for a safe stop; Abbrechen, or closing the question, leaves the run going.
    switch (Dialogs::aktuell().nachricht(this, Nachrichtart::Frage, windowTitle(),
                                         QString::fromUtf8(AbbruchFrage),
                                         Knopf::Ja | Knopf::Nein | Knopf::Abbrechen)) {
    case Knopf::Ja:
        Lauf().abbrechen(CancelAnswer::Ja);
        break;
    case Knopf::Nein:
        Lauf().abbrechen(CancelAnswer::Nein);
        break;
    default:
        break;
    }
}

// Without sofort, a change inside the interval only arms Nachtrag for the rest of the interval and
// stays in Ausstehend. A second change in that interval overwrites the pending value and leaves
// the timer as it is, so only the last value is shown.
void TfrmArchive::anzeigen(bool sofort) {
    if (!sofort && !AnzeigeTakt.faellig()) {
        if (!Nachtrag->isActive())
            Nachtrag->start(AnzeigeTakt.rest());
        return;
    }
    if (sofort)
        AnzeigeTakt.faellig(); // the interval starts anew
    Nachtrag->stop();
    // std::exchange takes the pending values and leaves Ausstehend empty, so each value is written
    // once; widgets with no new value keep what they show.
    Anzeige a = std::exchange(Ausstehend, Anzeige{});
    if (a.Describ)
        lbDescrib_->setText(*a.Describ);
    if (a.Actions) {
        // The text is shortened by the metrics of the parent's font, or of the application font
        // when there is no parent, not by the label's own font.
        const QFont font = parentWidget() ? parentWidget()->font() : QApplication::font();
        // ElideMiddle keeps the start and end of the path and drops its middle to fit PfadBreite.
        lbActions_->setText(QFontMetrics(font).elidedText(QString::fromUtf8(*a.Actions),
                                                          Qt::ElideMiddle, PfadBreite));
    }
    if (a.Dir)
        pbArchiveDir_->setValue(*a.Dir);
    if (a.Entire) {
        // The maximum is set before the value, so a position beyond the old maximum is not
        // rejected by the bar.
        pbArchiveEntire_->setMaximum(a.Entire->first);
        pbArchiveEntire_->setValue(a.Entire->second);
    }
}

void TfrmArchive::lbDescrib(const QByteArray& text) {
    Ausstehend.Describ = QString::fromUtf8(text);
    anzeigen(false);
}

void TfrmArchive::lbActions(const QByteArray& path) {
    Ausstehend.Actions = path;
    anzeigen(false);
}

void TfrmArchive::pbArchiveDir(int position) {
    Ausstehend.Dir = position;
    anzeigen(false);
}

void TfrmArchive::pbArchiveEntire(int maximum, int position) {
    Ausstehend.Entire = {maximum, position};
    // A new overall maximum is shown at once; with the same maximum the position waits for the
    // interval. Example: a call with maximum 40 while the bar holds 10001 shows immediately; the
    // next call with 40 and position 3 may be held back.
    anzeigen(maximum != pbArchiveEntire_->maximum());
}

void TfrmArchive::nachrichten_verarbeiten() {
    // The run works in this thread, so this is where repaints, clicks on Button1 and Nachtrag's
    // timeout are handled.
    QApplication::processEvents();
}

// Pending values are shown before the dialog opens; without frmPassReq the request counts as
// cancelled.
std::optional<QByteArray> TfrmArchive::passwort_anfragen() {
    anzeigen(true);
    return frmPassReq ? frmPassReq->abfragen() : std::nullopt;
}

// Flushes the pending display first, so the error report opens over a current window.
void TfrmArchive::fehlerbericht(const QByteArray& message) {
    anzeigen(true);
    Dialogs::aktuell().nachricht(this, Nachrichtart::Fehler, QApplication::applicationName(),
                                 QString::fromUtf8(message), Knopf::Ok);
}

void TfrmArchive::schliessen() {
    anzeigen(true);
    // postEvent queues the close instead of closing now, because the caller is still inside the
    // run.
    QCoreApplication::postEvent(this, new QCloseEvent);
}

void TfrmArchive::ordner_gesichert(const QByteArray& path, bool gesichert) {
    // Without an OrdnerGesichert callback the end of a folder is not reported anywhere.
    if (OrdnerGesichert)
        OrdnerGesichert(path, gesichert);
}

} // namespace qib
