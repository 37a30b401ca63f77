/*
 * Builds the about dialog: an icon spanning three grid rows beside the name, the version and a
 * link text, with a default close button below that accepts the dialog.
 */
#include "main/frmCredits.h"

#include "main/Bilder.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qib {

TfrmCredits::TfrmCredits(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCredits");
    setWindowTitle("Über QIB Archiver SE");

    auto* raster = new QGridLayout;
    auto* symbol = new QLabel(this);
    symbol->setPixmap(Bilder::symbol(Bilder::Symbol::Programm).pixmap(48, 48));
    // The icon spans rows 0 to 2 of column 0 and is aligned to the top, so the text column sets
    // the height.
    raster->addWidget(symbol, 0, 0, 3, 1, Qt::AlignTop);
    auto* name = new QLabel("QIB Archiver SE", this);
    QFont fett = name->font();
    fett.setBold(true);
    // The name is 1.4 times the inherited point size, so it scales with the system font.
    fett.setPointSizeF(fett.pointSizeF() * 1.4);
    name->setFont(fett);
    raster->addWidget(name, 0, 1);
    // QIB_VERSION must expand to a string literal, since it is joined to "Version " at compile
    // time.
    lbVersion = new QLabel("Version " QIB_VERSION, this);
    lbVersion->setObjectName("lbVersion");
    raster->addWidget(lbVersion, 1, 1);
    // Web addresses open in the browser by themselves; help links are routed by the help.
    auto* verweise = new QLabel(
        "Sichert Ihre Ordner in Zip-Archive.<br><br>"
        "<a href=\"https://www.example.org/qibarchiver/\">Webseite von QIB Archiver</a><br>"
        "<a href=\"https://www.example.org/qibarchiver/download/\">Neue Versionen</a><br>"
        "Die Zip-Bibliotheken verwenden <a href=\"https://zlib.net/\">zlib</a> und "
        "<a href=\"https://github.com/ebiggers/libdeflate\">libdeflate</a>.",
        this);
    verweise->setObjectName("lbLinks");
    verweise->setWordWrap(true);
    // The label opens clicked links itself instead of only emitting linkActivated.
    verweise->setOpenExternalLinks(true);
    raster->addWidget(verweise, 2, 1);
    // Only the text column takes spare width.
    raster->setColumnStretch(1, 1);

    auto* schliessen = new QPushButton("&Schliessen", this);
    schliessen->setObjectName("btnClose");
    schliessen->setDefault(true);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);

    auto* spalte = new QVBoxLayout(this);
    // Stretch 1 gives spare height to the grid, which keeps the button at the bottom.
    spalte->addLayout(raster, 1);
    spalte->addWidget(schliessen, 0, Qt::AlignRight);
    resize(380, 220);
}

} // namespace qib
