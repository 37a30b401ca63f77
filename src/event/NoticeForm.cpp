/*
 * Lists notices, each with the standard icon of its kind, in a modal dialog. AddEvent collects
 * entries, and ShowEvents records them as a text property, shows the dialog and then empties the
 * list. done empties it as well, so each notice is shown once.
 */
#include "event/NoticeForm.h"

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

QIcon symbol_der_art(int kind) {
    // Kinds other than Fehler and Warnung get the information icon.
    const QStyle::StandardPixmap bild = kind == Fehler    ? QStyle::SP_MessageBoxCritical
                                        : kind == Warnung ? QStyle::SP_MessageBoxWarning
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

void TnoticeForm::AddEvent(const QByteArray& text, int kind) {
    auto* eintrag =
        new QListWidgetItem(symbol_der_art(kind), " " + QString::fromUtf8(text), lvEventView);
    // The kind is stored with the entry so that ShowEvents can write it into the record.
    eintrag->setData(Qt::UserRole, kind);
}

void TnoticeForm::ShowEvents() {
    // With no notices collected, no dialog appears.
    if (lvEventView->count() == 0)
        return;
    QStringList inhalt;
    for (int i = 0; i < lvEventView->count(); ++i)
        inhalt << QString("[%1]%2")
                      .arg(lvEventView->item(i)->data(Qt::UserRole).toInt())
                      .arg(lvEventView->item(i)->text());
    // The record is set before the dialog opens, so it can be read while the dialog is shown.
    // Since each text starts with a blank, a kind-1 entry "x" reads "[1] x", and entries are
    // separated by " | ".
    setProperty("protokoll", inhalt.join(" | "));
    Dialogs::aktuell().modal(*this);
    // However the window was left (also when a script answered for it), it forgets its notices.
    lvEventView->clear();
}

void TnoticeForm::done(int r) {
    lvEventView->clear();
    QDialog::done(r);
}

} // namespace qib
