/*
 * Shows an always-on-top wait window that the user cannot close. While its timer runs, the label
 * steps through eight search images every 120 ms; zeigen centres and starts it, and schliessen
 * stops the timer and hides it.
 */
#include "main/frmWait.h"

#include "main/Bilder.h"
#include "platform/Fenstergroesse.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qib {

TfrmWait::TfrmWait(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName("frmWait");
    setWindowTitle("Bitte warten...");

    auto* gruppe = new QGroupBox(" Bitte warten ", this);
    auto* zeile = new QHBoxLayout(gruppe);
    animation_ = new QLabel(gruppe);
    animation_->setObjectName("Animate1");
    animation_->setPixmap(Bilder::suchbild(0));
    zeile->addWidget(animation_);
    zeile->addWidget(new QLabel("Verzeichnisstruktur wird gelesen...", gruppe), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gruppe);
    feste_groesse(*this, {320, 110});

    takt_.setInterval(120);
    connect(&takt_, &QTimer::timeout, this,
            [this] { animation_->setPixmap(Bilder::suchbild(++bild_ % 8)); });
}

void TfrmWait::zeigen() {
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    takt_.start();
    show();
    raise();
}

void TfrmWait::schliessen() {
    takt_.stop();
    hide();
}

void TfrmWait::closeEvent(QCloseEvent* event) {
    // The user cannot close it; the scan that showed it closes it when done.
    event->ignore();
}

} // namespace qib
