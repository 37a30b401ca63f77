/*
 * Builds the notification-area icon with its right-click menu and turns the menu items and a
 * double click into the signals JetztArchivieren, Oeffnen and Schliessen for the owner to connect.
 * The icon stays hidden until setActive(true), and active() reports nothing but its visibility.
 */
#include "background/TrayIcon.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

namespace qib {

// The menu has no parent, so the unique_ptr owns it; symbol_ is a child of this object and is
// deleted with it.
TTrayIcon::TTrayIcon(QObject* parent)
    : QObject(parent), menue_(std::make_unique<QMenu>()), symbol_(new QSystemTrayIcon(this)) {
    setObjectName("TrayIcon1");
    QIcon bild = QApplication::windowIcon();
    // Without an application window icon, a stock drive icon keeps the tray entry from showing
    // blank.
    if (bild.isNull())
        bild = QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    symbol_->setIcon(bild);
    symbol_->setToolTip(QString::fromUtf8("QIB Archiver SE"));

    connect(menue_->addAction(QString::fromUtf8("Jetzt archivieren")), &QAction::triggered, this,
            &TTrayIcon::JetztArchivieren);
    QAction* oeffnen = menue_->addAction(QString::fromUtf8("QIB Archiver öffnen"));
    QFont fett = oeffnen->font();
    // The default item is made bold by hand as well.
    fett.setBold(true);
    oeffnen->setFont(fett);
    menue_->setDefaultAction(oeffnen);
    connect(oeffnen, &QAction::triggered, this, &TTrayIcon::Oeffnen);
    menue_->addSeparator();
    connect(menue_->addAction(QString::fromUtf8("Schließen")), &QAction::triggered, this,
            &TTrayIcon::Schliessen);
    symbol_->setContextMenu(menue_.get());

    // Only a double click opens the window. Right click shows the menu through setContextMenu, and
    // other activations do nothing here.
    connect(symbol_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason grund) {
                if (grund == QSystemTrayIcon::DoubleClick)
                    emit Oeffnen();
            });
}

TTrayIcon::~TTrayIcon() = default;

void TTrayIcon::setActive(bool aktiv) {
    symbol_->setVisible(aktiv);
}

bool TTrayIcon::active() const {
    return symbol_->isVisible();
}

} // namespace qib
