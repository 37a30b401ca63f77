#include "event/noticeForm.h"

#include "event/HinweisAblage.h"
#include "platform/Dialogs.h"
#include "platform/Fenstergroesse.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qib {

namespace {

QIcon symbol_der_art(HinweisArt kind) {
    const QStyle::StandardPixmap bild = kind == HinweisArt::Fehler ? QStyle::SP_MessageBoxCritical
                                        : kind == HinweisArt::Warnung
                                            ? QStyle::SP_MessageBoxWarning
                                            : QStyle::SP_MessageBoxInformation;
    return QApplication::style()->standardIcon(bild);
}

} // namespace

TnoticeForm::TnoticeForm(QWidget* parent) : QDialog(parent) {
    setObjectName("noticeForm");
    setWindowTitle("Hinweise / Fehler");
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Bitte beachten Sie folgende Hinweise:", this));

    lvEventView = new QListWidget(this);
    lvEventView->setObjectName("lvEventView");
    lvEventView->setViewMode(QListView::ListMode);
    lvEventView->setIconSize(QSize(16, 16));
    lvEventView->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvEventView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvEventView->setMinimumWidth(200);
    // A long notice (a path, a library's message) wraps instead of scrolling sideways.
    lvEventView->setWordWrap(true);
    lvEventView->setTextElideMode(Qt::ElideNone);
    lvEventView->setResizeMode(QListView::Adjust);
    lvEventView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(lvEventView);

    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);

    feste_groesse(*this, {420, 260});
}

void TnoticeForm::AddEvent(const QByteArray& text, HinweisArt kind) {
    auto* eintrag =
        new QListWidgetItem(symbol_der_art(kind), " " + QString::fromUtf8(text), lvEventView);
    eintrag->setData(Qt::UserRole, int(kind));
    if (Unbeaufsichtigt) {
        HinweisAblage::im_programmordner().anhaengen(text, kind);
        ZeigtAbgelegte = true;
    }
}

void TnoticeForm::ShowEvents() {
    if (lvEventView->count() == 0)
        return;
    QStringList inhalt;
    for (int i = 0; i < lvEventView->count(); ++i)
        inhalt << QString("[%1]%2")
                      .arg(lvEventView->item(i)->data(Qt::UserRole).toInt())
                      .arg(lvEventView->item(i)->text());
    setProperty("protokoll", inhalt.join(" | "));
    // Already open (shown without waiting, or a notice from inside a nested event loop while
    // the modal window waits): the new notices are in its list; opening it a second time
    // would fail and empty it.
    if (isVisible()) {
        raise();
        return;
    }
    if (Unbeaufsichtigt) {
        if (!Dialogs::aktuell().ohne_warten(*this))
            leeren();
        return;
    }
    Dialogs::aktuell().modal(*this);
    // However the window was left (also when a script answered for it), it forgets its notices.
    leeren();
}

void TnoticeForm::done(int r) {
    // The user closed the window: the kept notices it showed have been seen.
    if (ZeigtAbgelegte)
        HinweisAblage::im_programmordner().entfernen();
    leeren();
    QDialog::done(r);
}

void TnoticeForm::leeren() {
    lvEventView->clear();
    ZeigtAbgelegte = false;
}

} // namespace qib
