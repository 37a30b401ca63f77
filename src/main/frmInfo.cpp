/*
 * Builds the information dialog: one tab with an icon, an explanatory text and the fields lbInfo
 * and edInfo, which stay empty for the caller to fill. A default close button below the tabs
 * accepts the dialog.
 */
#include "main/frmInfo.h"

#include "main/Bilder.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qib {

TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent) {
    setObjectName("frmInfo");
    setWindowTitle("Informationen");

    auto* seiten = new QTabWidget(this);
    // The page is created without a parent; addTab reparents it to the tab widget.
    auto* seite = new QWidget;
    seiten->addTab(seite, "Informationen");
    auto* raster = new QGridLayout(seite);
    auto* symbol = new QLabel(seite);
    symbol->setPixmap(Bilder::symbol(Bilder::Symbol::Info).pixmap(32, 32));
    raster->addWidget(symbol, 0, 0, Qt::AlignTop);
    auto* text =
        new QLabel("Hier können Sie  erweiterte Informationen über das Verzeichnis abrufen", seite);
    text->setWordWrap(true);
    raster->addWidget(text, 0, 1);
    lbInfo = new QLabel(seite);
    lbInfo->setObjectName("lbInfo");
    // lbInfo and edInfo each span both columns below the icon and the text.
    raster->addWidget(lbInfo, 1, 0, 1, 2);
    edInfo = new QLineEdit(seite);
    edInfo->setObjectName("edInfo");
    // Read-only, so the text can be selected and copied but not changed.
    edInfo->setReadOnly(true);
    raster->addWidget(edInfo, 2, 0, 1, 2);
    // Stretching the empty row 3 keeps the filled rows packed at the top.
    raster->setRowStretch(3, 1);
    raster->setColumnStretch(1, 1);

    auto* schliessen = new QPushButton("Schliessen", this);
    schliessen->setObjectName("btnClose");
    schliessen->setDefault(true);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);

    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(seiten, 1);
    spalte->addWidget(schliessen, 0, Qt::AlignRight);
    resize(420, 200);
}

} // namespace qib
